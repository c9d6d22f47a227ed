/*
 * Shows explanatory paragraphs in a popover that is built afresh for each opening. A click runs
 * toggle(), which asks isOpen() and then calls open() or close(). The button keeps the title and
 * paragraphs, and follows the popover only through a QPointer, which becomes null once the popover
 * is deleted.
 */
#include "app/common/InfoButton.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/common/TextEditing.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr int kPadding = 14;
constexpr int kSpacing = 8;
constexpr int kSymbolSide = 16;

} // namespace

InfoPopover::InfoPopover(const QString& title, const std::vector<Paragraph>& paragraphs, QWidget& anchor)
    : ControlPopup(anchor, kWidth, kPadding, kSpacing)
{
    // Closing deletes the popover, so open() never has an old one to reuse.
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(title);
    for (const Paragraph& paragraph : paragraphs) {
        auto* label = new QLabel(paragraph.text, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        label->setFont(viewFont(TextStyle::callout,
            paragraph.look == Paragraph::Look::heading ? std::optional(QFont::DemiBold) : std::nullopt));
        if (paragraph.look == Paragraph::Look::note)
            setTone(*label, Tone::secondary);
        content().addWidget(label);
    }
}

InfoButton::InfoButton(const QString& title, const QStringList& paragraphs, QWidget* parent)
    : InfoButton(
        title,
        [&paragraphs] {
            // The lambda runs at once, before the delegated constructor, so capturing the list by
            // reference is sound.
            std::vector<Paragraph> plain;
            for (const QString& text : paragraphs)
                plain.push_back({text, Paragraph::Look::regular});
            return plain;
        }(),
        parent)
{ }

InfoButton::InfoButton(const QString& title, std::vector<Paragraph> paragraphs, QWidget* parent)
    : SymbolButton(Icon::question, Tone::secondary, kSymbolSide, parent)
    , title_(title)
    , paragraphs_(std::move(paragraphs))
{
    setAutoRaise(true);
    setToolTip(title_);
    setAccessibleName(title_);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::clicked, this, &InfoButton::toggle);
}

bool InfoButton::isOpen() const
{
    // Visibility is tested too because deletion on close is deferred: for a moment the pointer
    // still leads to a popover that is already closed.
    const InfoPopover* shown = popover_.data();
    return shown != nullptr && shown->isVisible();
}

InfoPopover* InfoButton::popover() const
{
    return isOpen() ? popover_.data() : nullptr;
}

void InfoButton::toggle()
{
    if (isOpen())
        close();
    else
        open();
}

void InfoButton::open()
{
    if (isOpen())
        return;
    // Must come before the popover is shown, while the window holding the edited field is still
    // the active one.
    endTextEditing();
    auto* shown = new InfoPopover(title_, paragraphs_, *this);
    // Stored before it is shown, so that isOpen() and popover() already answer correctly when
    // `opened` is emitted.
    popover_ = shown;
    shown->open();
    emit opened();
}

void InfoButton::close()
{
    if (InfoPopover* shown = popover_.data())
        shown->close();
}

} // namespace vesk
