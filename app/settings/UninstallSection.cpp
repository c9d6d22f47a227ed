/*
 * Shows a note beside a red button, whose click ends any text editing and then calls the function
 * given at construction. The button colours its own text for a light or dark window, on each
 * showing and again whenever its palette changes.
 */
#include "app/settings/UninstallSection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "app/common/TextEditing.h"
#include "app/common/TextLabels.h"
#include "app/settings/SettingsRows.h"

namespace vesk {

namespace {

// A button whose text is the system's red, as a destructive action's is.
class DestructiveButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void changeEvent(QEvent* event) override
    {
        QPushButton::changeEvent(event);
        // Setting the palette inside tint() raises this same event again; the flag stops that from
        // calling tint() without end.
        if (event->type() == QEvent::PaletteChange && !tinting_)
            tint();
    }
    void showEvent(QShowEvent* event) override
    {
        // Coloured before the base class handles the showing, so the theme of that moment counts.
        tint();
        QPushButton::showEvent(event);
    }

private:
    void tint()
    {
        tinting_ = true;
        QPalette colours = palette();
        // A window background with lightness below 0.5 counts as dark and gets the brighter red.
        // The disabled colour is left as the palette has it, so a disabled button doesn't look
        // ready to press.
        const bool dark = colours.color(QPalette::Window).lightnessF() < 0.5;
        colours.setColor(
            QPalette::Active, QPalette::ButtonText, dark ? QColor(0xFF, 0x45, 0x3A) : QColor(0xD7, 0x00, 0x15));
        colours.setColor(
            QPalette::Inactive, QPalette::ButtonText, colours.color(QPalette::Active, QPalette::ButtonText));
        setPalette(colours);
        tinting_ = false;
    }

    bool tinting_ = false;
};

} // namespace

UninstallSection::UninstallSection(std::function<void()> confirmRemoval, QWidget* parent)
    : QWidget(parent)
{
    caption_ = makeNote(tr("Deletes your tokens from the keyring and everything else Veskograph saved on this "
                           "computer, then shows where to revoke the tokens on GitHub. Do this before uninstalling "
                           "the app."));
    removeAll_ = new DestructiveButton(tr("Remove All Data…"));
    connect(removeAll_, &QPushButton::clicked, this, [confirm = std::move(confirmRemoval)] {
        endTextEditing();
        // An empty function is allowed, and the click then only ends the editing.
        if (confirm)
            confirm();
    });
    QHBoxLayout* row = noteBesideButton(caption_, removeAll_);
    row->setContentsMargins(0, 0, 0, 0);
    setLayout(row);
}

} // namespace vesk
