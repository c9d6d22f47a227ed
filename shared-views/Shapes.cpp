/*
 * Builds rounded outlines and the pens and strokes that go with them. The shapes all come from
 * roundedRect(), which limits the radius.
 */
#include "views/Shapes.h"

#include <algorithm>

#include <QPainter>

namespace vesk {

QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // Sides must not be negative, since std::clamp needs an upper limit of at least 0.
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath capsule(const QRectF& rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    strokeInside(painter, rect, radius, QPen(color, 2));
}

void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QPen& pen)
{
    const qreal half = pen.widthF() / 2;
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    if (inner.width() < 0 || inner.height() < 0)
        return;
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the inset, which keeps the line's outer corner at `radius`.
    painter.drawPath(roundedRect(inner, std::max(radius - half, 0.0)));
    painter.restore();
}

QPen dashedPen(const QColor& color, qreal width, qreal on, qreal off)
{
    QPen pen(color, width);
    // Other caps would lengthen each dash into the gap.
    pen.setCapStyle(Qt::FlatCap);
    if (width > 0)
        pen.setDashPattern({on / width, off / width});
    return pen;
}

} // namespace vesk
