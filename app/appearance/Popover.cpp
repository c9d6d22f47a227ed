#include "app/appearance/Popover.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace vesk {

namespace {

constexpr int kArrow = 7; // the arrow's height; it is twice as wide
constexpr int kRadius = 8;

} // namespace

Popover::Popover(QWidget& anchor)
    : QFrame(&anchor, Qt::Popup | Qt::FramelessWindowHint)
    , anchor_(anchor)
{
    setAttribute(Qt::WA_WindowPropagation);
    setAttribute(Qt::WA_DeleteOnClose);
    setContentsMargins(0, kArrow, 0, 0);
}

void Popover::present()
{
    adjustSize();
    const QSize size = this->size();
    const QPoint tip = anchor_.mapToGlobal(QPoint(anchor_.width() / 2, anchor_.height()));
    QPoint at(tip.x() - size.width() / 2, tip.y());
    if (const QScreen* screen = anchor_.screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    arrowX_
        = std::clamp(tip.x() - at.x(), kRadius + kArrow, std::max(kRadius + kArrow, size.width() - kRadius - kArrow));
    move(at);
    reshape();
    show();
}

void Popover::reshape()
{
    // Shaped where the window system shapes windows; elsewhere the corners show the window colour.
    setMask(QRegion(shape().toFillPolygon().toPolygon()));
}

void Popover::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    reshape();
}

void Popover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void Popover::mousePressEvent(QMouseEvent* event)
{
    if (!rect().contains(event->position().toPoint())) {
        const bool onAnchor = anchor_.rect().contains(anchor_.mapFromGlobal(event->globalPosition().toPoint()));
        setAttribute(Qt::WA_NoMouseReplay, onAnchor);
    }
    QFrame::mousePressEvent(event);
}

void Popover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit dismissed();
}

QPainterPath Popover::shape() const
{
    const QRectF body = QRectF(rect()).adjusted(0.5, kArrow + 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(body, kRadius, kRadius);
    QPainterPath arrow;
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
