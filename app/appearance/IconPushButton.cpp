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

void IconPushButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        draw();
}

void IconPushButton::draw()
{
    const ViewContext context = viewContext(*this);
    QIcon icon(iconPixmap(icon_, kIconSide, devicePixelRatioF(), toneColor(tone_, context)));
    QColor disabled = toneColor(Tone::tertiary, context);
    icon.addPixmap(iconPixmap(icon_, kIconSide, devicePixelRatioF(), disabled), QIcon::Disabled);
    setIcon(icon);
}

} // namespace vesk
