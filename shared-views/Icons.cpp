#include "views/Icons.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace vesk {

namespace {

constexpr qreal kGrid = 16;
constexpr qreal kStroke = 1.5;

// A ring of radius r round (x, y), for a stroke.
void ring(QPainterPath& path, qreal x, qreal y, qreal r)
{
    path.addEllipse(QPointF(x, y), r, r);
}

QPainterPath strokes(Icon icon)
{
    QPainterPath path;
    switch (icon) {
    case Icon::calendar:
        path.addRoundedRect(QRectF(2.25, 3.25, 11.5, 10.5), 1.5, 1.5);
        path.moveTo(2.25, 6.75);
        path.lineTo(13.75, 6.75);
        path.moveTo(5.25, 1.5);
        path.lineTo(5.25, 4.5);
        path.moveTo(10.75, 1.5);
        path.lineTo(10.75, 4.5);
        break;
    case Icon::pullRequest:
        ring(path, 4, 3.5, 1.75);
        ring(path, 4, 12.5, 1.75);
        ring(path, 12, 12.5, 1.75);
        path.moveTo(4, 5.25);
        path.lineTo(4, 10.75);
        // From the right-hand branch up and back to the left, ending in an arrowhead.
        path.moveTo(12, 10.75);
        path.lineTo(12, 6);
        path.quadTo(12, 3.5, 9.5, 3.5);
        path.lineTo(7.25, 3.5);
        path.moveTo(9, 1.75);
        path.lineTo(7.25, 3.5);
        path.lineTo(9, 5.25);
        break;
    case Icon::merge:
        ring(path, 4, 3.5, 1.75);
        ring(path, 4, 12.5, 1.75);
        ring(path, 12, 9, 1.75);
        path.moveTo(4, 5.25);
        path.lineTo(4, 10.75);
        path.moveTo(4, 5.25);
        path.cubicTo(4, 8, 6.5, 9, 10.25, 9);
        break;
    case Icon::gauge: {
        // An open dial with dots along its arc and the needle at the middle.
        path.arcMoveTo(QRectF(1.5, 2, 13, 13), 210);
        path.arcTo(QRectF(1.5, 2, 13, 13), 210, -240);
        path.moveTo(8, 9.5);
        path.lineTo(8, 4.75);
        break;
    }
    }
    return path;
}

// Filled parts drawn over the strokes.
QPainterPath fills(Icon icon)
{
    QPainterPath path;
    if (icon == Icon::gauge) {
        path.addEllipse(QPointF(8, 9.5), 1.5, 1.5);
        for (const qreal degrees : {180.0, 135.0, 45.0, 0.0}) {
            const qreal radians = degrees * M_PI / 180;
            path.addEllipse(QPointF(8 + 4.25 * std::cos(radians), 8.5 - 4.25 * std::sin(radians)), 0.7, 0.7);
        }
    }
    return path;
}

} // namespace

Icon metricIcon(Metric metric)
{
    switch (metric) {
    case Metric::contributions:
        return Icon::calendar;
    case Metric::prsOpened:
        return Icon::pullRequest;
    case Metric::prsMerged:
        return Icon::merge;
    }
    return Icon::calendar;
}

void paintIcon(QPainter& painter, const QRectF& rect, Icon icon, const QColor& color)
{
    const qreal side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    painter.save();
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    QPen pen(color, kStroke);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(strokes(icon));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(fills(icon));
    painter.restore();
}

QPixmap iconPixmap(Icon icon, int side, qreal devicePixelRatio, const QColor& color)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const int pixels = std::max(1, static_cast<int>(std::ceil(side * ratio)));
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintIcon(painter, QRectF(0, 0, side, side), icon, color);
    return pixmap;
}

} // namespace vesk
