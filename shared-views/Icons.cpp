#include "views/Icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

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

void polyline(QPainterPath& path, std::initializer_list<QPointF> points)
{
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
}

// Head and shoulders, the head's centre at (x, y).
void person(QPainterPath& path, qreal x, qreal y, qreal head, qreal halfWidth, qreal bottom)
{
    ring(path, x, y, head);
    const qreal shoulders = y + head + 1.75;
    path.moveTo(x - halfWidth, bottom);
    path.quadTo(x - halfWidth, shoulders, x, shoulders);
    path.quadTo(x + halfWidth, shoulders, x + halfWidth, bottom);
}

// Two strokes meeting at `tip`, opening against `direction` (a unit vector).
void arrowHead(QPainterPath& path, const QPointF& tip, const QPointF& direction, qreal length)
{
    const QPointF normal(-direction.y(), direction.x());
    const QPointF back = tip - direction * length;
    polyline(path, {back + normal * length, tip, back - normal * length});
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
    case Icon::refresh: {
        // Most of a circle, clockwise from the upper right to the top, the head pointing on.
        const QRectF circle(2.5, 2.75, 11, 11);
        path.arcMoveTo(circle, 40);
        path.arcTo(circle, 40, -300);
        const qreal end = 100 * M_PI / 180;
        const QPointF tip(circle.center().x() + 5.5 * std::cos(end), circle.center().y() - 5.5 * std::sin(end));
        arrowHead(path, tip, QPointF(std::sin(end), std::cos(end)), 2.25);
        break;
    }
    case Icon::close:
        polyline(path, {{4, 4}, {12, 12}});
        polyline(path, {{12, 4}, {4, 12}});
        break;
    case Icon::chevronUp:
        polyline(path, {{3.5, 10.25}, {8, 5.75}, {12.5, 10.25}});
        break;
    case Icon::chevronDown:
        polyline(path, {{3.5, 5.75}, {8, 10.25}, {12.5, 5.75}});
        break;
    case Icon::warning:
        polyline(path, {{8, 1.75}, {14.5, 13.75}, {1.5, 13.75}, {8, 1.75}});
        polyline(path, {{8, 6.25}, {8, 9.25}});
        break;
    case Icon::seal: {
        // Sixteen points alternating between two radii make the rosette's wavy rim.
        for (int i = 0; i <= 16; ++i) {
            const qreal angle = i * M_PI / 8;
            const qreal r = i % 2 == 0 ? 6.5 : 5.4;
            const QPointF point(8 + r * std::cos(angle), 8 - r * std::sin(angle));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        polyline(path, {{5.25, 8.25}, {7.25, 10.25}, {10.75, 6}});
        break;
    }
    case Icon::checkCircle:
        ring(path, 8, 8, 6.25);
        polyline(path, {{5, 8.25}, {7.25, 10.5}, {11, 6.25}});
        break;
    case Icon::info:
        ring(path, 8, 8, 6.25);
        polyline(path, {{8, 7.25}, {8, 11.25}});
        break;
    case Icon::key:
        ring(path, 4.75, 8, 3);
        polyline(path, {{7.75, 8}, {14.25, 8}});
        polyline(path, {{12.25, 8}, {12.25, 10.5}});
        polyline(path, {{10.25, 8}, {10.25, 10}});
        break;
    case Icon::person:
        person(path, 8, 5, 2.75, 5, 14.25);
        break;
    case Icon::personQuestion:
        person(path, 6, 5.5, 2.25, 4.25, 13.75);
        path.moveTo(11, 3.25);
        path.cubicTo(11, 1.25, 14.5, 1.25, 14.5, 3.25);
        path.cubicTo(14.5, 4.75, 12.75, 4.75, 12.75, 6.25);
        break;
    case Icon::personCross:
        person(path, 6, 5.5, 2.25, 4.25, 13.75);
        polyline(path, {{11.25, 9.75}, {14.5, 13}});
        polyline(path, {{14.5, 9.75}, {11.25, 13}});
        break;
    case Icon::hourglass:
        polyline(path, {{3.5, 1.75}, {12.5, 1.75}});
        polyline(path, {{3.5, 14.25}, {12.5, 14.25}});
        path.moveTo(4.5, 1.75);
        path.cubicTo(4.5, 6, 7.25, 6.5, 7.25, 8);
        path.cubicTo(7.25, 9.5, 4.5, 10, 4.5, 14.25);
        path.moveTo(11.5, 1.75);
        path.cubicTo(11.5, 6, 8.75, 6.5, 8.75, 8);
        path.cubicTo(8.75, 9.5, 11.5, 10, 11.5, 14.25);
        break;
    case Icon::palette:
        path.moveTo(8, 1.75);
        path.cubicTo(4.25, 1.75, 1.75, 4.75, 1.75, 8);
        path.cubicTo(1.75, 11.5, 4.5, 14.25, 8, 14.25);
        path.cubicTo(9.5, 14.25, 9.75, 13, 9, 12);
        path.cubicTo(8.25, 11, 8.75, 9.75, 10.25, 9.75);
        path.lineTo(11.75, 9.75);
        path.cubicTo(13.25, 9.75, 14.25, 8.75, 14.25, 7.25);
        path.cubicTo(14.25, 4, 11.5, 1.75, 8, 1.75);
        break;
    }
    return path;
}

// Filled parts drawn over the strokes.
QPainterPath fills(Icon icon)
{
    QPainterPath path;
    const auto dot = [&path](qreal x, qreal y, qreal r) { path.addEllipse(QPointF(x, y), r, r); };
    switch (icon) {
    case Icon::gauge:
        dot(8, 9.5, 1.5);
        for (const qreal degrees : {180.0, 135.0, 45.0, 0.0}) {
            const qreal radians = degrees * M_PI / 180;
            dot(8 + 4.25 * std::cos(radians), 8.5 - 4.25 * std::sin(radians), 0.7);
        }
        break;
    case Icon::warning:
        dot(8, 11.5, 0.9);
        break;
    case Icon::info:
        dot(8, 4.9, 0.9);
        break;
    case Icon::personQuestion:
        dot(12.75, 8.25, 0.8);
        break;
    case Icon::palette:
        dot(4.75, 7.75, 1.1);
        dot(6.5, 4.75, 1.1);
        dot(10, 4.5, 1.1);
        break;
    default:
        break;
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
