/*
 * Paints one icon centred in a widget of fixed size policy, choosing the colour at each paint; the
 * setters skip values that change nothing.
 */
#include "app/common/IconView.h"

#include <QPainter>

#include "views/ThemeEnvironment.h"

namespace vesk {

IconView::IconView(Icon icon, std::optional<Tone> tone, int side, QWidget* parent)
    : QWidget(parent)
    , icon_(icon)
    , tone_(tone)
    , side_(side)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void IconView::setIcon(Icon icon)
{
    if (icon_ == icon)
        return;
    icon_ = icon;
    update();
}

void IconView::setTone(std::optional<Tone> tone)
{
    if (tone_ == tone)
        return;
    tone_ = tone;
    update();
}

void IconView::setSide(int side)
{
    if (side_ == side)
        return;
    side_ = side;
    // sizeHint() is built from the side, so the layout must be told to ask again, not just
    // repaint.
    updateGeometry();
    update();
}

QColor IconView::color() const
{
    return tone_ ? toneColor(*tone_, viewContext(*this)) : palette().color(foregroundRole());
}

QSize IconView::sizeHint() const
{
    return {side_, side_};
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred by halving the spare room: 40 wide with a side of 16 starts at 12. In a smaller
    // widget the offset is negative and the icon is cut evenly.
    const QRectF square(
        (width() - side_) / 2.0, (height() - side_) / 2.0, static_cast<qreal>(side_), static_cast<qreal>(side_));
    paintIcon(painter, square, icon_, color());
}

} // namespace vesk
