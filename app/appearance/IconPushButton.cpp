/*
 * Draws the button's icon in two tone colours, one for the disabled state, and redraws it after
 * events that change the look, unless the colours and pixel ratio are the same as last time.
 */
#include "app/appearance/IconPushButton.h"

#include <QEvent>

#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr int kIconSide = 14;

} // namespace

IconPushButton::IconPushButton(const QString& title, Icon icon, Tone tone, QWidget* parent)
    : QPushButton(title, parent)
    , icon_(icon)
    , tone_(tone)
{
    setIconSize(QSize(kIconSide, kIconSide));
    draw();
}

bool IconPushButton::event(QEvent* event)
{
    const bool handled = QPushButton::event(event);
    if (changesLook(*event))
        draw();
    return handled;
}

void IconPushButton::draw()
{
    const ViewContext context = viewContext(*this);
    const Drawn wanted {toneColor(tone_, context), toneColor(Tone::tertiary, context), devicePixelRatioF()};
    if (drawn_ == wanted)
        return;
    drawn_ = wanted;
    QIcon icon(iconPixmap(icon_, kIconSide, wanted.ratio, wanted.color));
    // QIcon picks this pixmap while the button is disabled, so enabling or disabling needs no
    // redraw.
    icon.addPixmap(iconPixmap(icon_, kIconSide, wanted.ratio, wanted.disabled), QIcon::Disabled);
    setIcon(icon);
}

} // namespace vesk
