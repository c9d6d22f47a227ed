/*
 * Renders the icon into pixmaps in the tone's colour and remembers what they were drawn with, so
 * that look events which change neither icon nor colours cost only a comparison in draw().
 */
#include "app/common/SymbolButton.h"

#include <QEvent>
#include <QIcon>

#include "views/ThemeEnvironment.h"

namespace vesk {

SymbolButton::SymbolButton(Icon icon, Tone tone, int side, QWidget* parent)
    : QToolButton(parent)
    , icon_(icon)
    , tone_(tone)
    , side_(side)
{
    setIconSize(QSize(side, side));
    vesk::setTone(*this, tone);
    draw();
}

void SymbolButton::setSymbol(Icon icon)
{
    if (icon_ == icon)
        return;
    icon_ = icon;
    draw();
}

bool SymbolButton::event(QEvent* event)
{
    const bool handled = QToolButton::event(event);
    if (changesLook(*event))
        draw();
    return handled;
}

void SymbolButton::draw()
{
    const ViewContext context = viewContext(*this);
    QColor disabled = context.system().secondary;
    disabled.setAlphaF(0.5F);
    const Drawn wanted {icon_, toneColor(tone_, context), disabled};
    if (drawn_ == wanted)
        return;
    drawn_ = wanted;
    QIcon icon;
    // One pixmap each for normal and double pixel density.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(iconPixmap(icon_, side_, ratio, wanted.color));
    // With its own disabled pixmaps, QIcon does not derive a greyed one from the normal ones.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(iconPixmap(icon_, side_, ratio, disabled), QIcon::Disabled);
    setIcon(icon);
}

} // namespace vesk
