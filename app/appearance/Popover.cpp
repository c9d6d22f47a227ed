/*
 * Points an arrow at the middle of the anchor and builds one outline that serves both as the
 * window's mask and as its painted border. Placement and resizing both rebuild the mask, since the
 * outline depends on arrowX_ and on the size.
 */
#include "app/appearance/Popover.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

namespace vesk {

namespace {

constexpr int kArrow = 7; // the arrow's height; it is twice as wide
constexpr int kRadius = 8;
constexpr int kPadding = 14;

} // namespace

Popover::Popover(QWidget& anchor, int spacing)
    : ControlPopup(anchor, contentWidth, kPadding, spacing)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_WindowPropagation);
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::NoFrame);
    // Keeps the content out of the strip the arrow is drawn in.
    setContentsMargins(0, kArrow, 0, 0);
    setGap(0); // the arrow's tip touches the anchor
}

void Popover::placed()
{
    const int tipX = control().mapToGlobal(QPoint(control().width() / 2, 0)).x();
    // Keeps the arrow off the rounded corners: at width 200 the tip stays within 15 to 185. Below
    // width 30 the inner max stops the upper bound from dropping under the lower one, which
    // std::clamp forbids.
    arrowX_ = std::clamp(tipX - x(), kRadius + kArrow, std::max(kRadius + kArrow, width() - kRadius - kArrow));
    reshape();
}

void Popover::reshape()
{
    // Shaped where the window system shapes windows; elsewhere the corners show the window colour.
    setMask(QRegion(shape().toFillPolygon().toPolygon()));
}

void Popover::resizeEvent(QResizeEvent* event)
{
    ControlPopup::resizeEvent(event);
    reshape();
}

QPainterPath Popover::shape() const
{
    const QRectF body = QRectF(rect()).adjusted(0.5, kArrow + 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(body, kRadius, kRadius);
    QPainterPath arrow;
    // The base lies one pixel inside the body, so the two shapes overlap and united() leaves no
    // line between them.
    arrow.moveTo(arrowX_ - kArrow, body.top() + 1);
    arrow.lineTo(arrowX_, 0.5);
    arrow.lineTo(arrowX_ + kArrow, body.top() + 1);
    arrow.closeSubpath();
    return outline.united(arrow);
}

void Popover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = palette().windowText().color();
    border.setAlphaF(0.2);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape());
}

} // namespace vesk
