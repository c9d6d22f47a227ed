/*
 * Each icon is drawn in two layers of one colour: strokes() gives the lines for a round pen, and
 * fills() gives the solid parts laid over them. Both build their paths on the same 16-unit grid,
 * with y growing downwards, and paintIcon() scales that grid to the wanted square. The small
 * helpers above them make rings, lines and arcs with arrowheads, and outlines to cut marks out of
 * solid shapes. An icon may use either layer or both, so a change to one often has to be matched
 * in the other. iconPixmap() runs the same drawing into a transparent pixmap.
 */
#include "views/Icons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace vesk {

namespace {

// The side of the square in which the coordinates below are given; paintIcon() divides by it.
constexpr qreal kGrid = 16;
// Measured in grid units, so it grows with the icon: at a side of 32 the pen is 3 units wide. It
// is also the default width of cut-out marks, which so match the drawn ones.
constexpr qreal kStroke = 1.5;

// A ring of radius r round (x, y), for a stroke.
void ring(QPainterPath& path, qreal x, qreal y, qreal r)
{
    // An ellipse is a subpath of its own, so a caller has to move before it draws a line from
    // elsewhere.
    path.addEllipse(QPointF(x, y), r, r);
}

// Adds one open line as a new subpath. A closed shape repeats its first point at the end, as the
// warning triangle does, and the round pen hides the seam.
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

// An open arrowhead at `tip` for a stroke travelling in direction `angle` (degrees, counter-clockwise from the
// right, as Qt's arcs count).
void arrowhead(QPainterPath& path, QPointF tip, qreal angle, qreal size = 2.5)
{
    // The wings point backwards, 45 degrees to either side of the way the stroke came. For a
    // stroke going down (-90) they lie at 45 and 135 degrees, both rising from the tip.
    for (const qreal wing : {angle + 180 - 45, angle + 180 + 45}) {
        const qreal radians = wing * M_PI / 180;
        path.moveTo(tip);
        // The sine is subtracted because y grows downwards while the angles count
        // counter-clockwise.
        path.lineTo(tip.x() + size * std::cos(radians), tip.y() - size * std::sin(radians));
    }
}

// The point of a circle at an angle (degrees, counter-clockwise from the right).
QPointF onCircle(QPointF centre, qreal r, qreal angle)
{
    const qreal radians = angle * M_PI / 180;
    // With centre (8, 8) and radius 7.25, 90 degrees gives (8, 0.75), the topmost point.
    return {centre.x() + r * std::cos(radians), centre.y() - r * std::sin(radians)};
}

// An arc round `centre` from `start` through `sweep` degrees (negative: clockwise), ending in an arrowhead.
void arrowArc(QPainterPath& path, QPointF centre, qreal r, qreal start, qreal sweep)
{
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // Without this move, arcTo() would join the path's current position to the start of the arc
    // with a straight line.
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    const qreal end = start + sweep;
    // The head follows the tangent, a quarter turn from the radius. The refresh arrow starts at 60
    // and sweeps -320, so it ends at -260, the same place as 100 degrees just left of the top; its
    // head points along -350, which is 10 degrees: right and slightly up.
    arrowhead(path, onCircle(centre, r, end), sweep < 0 ? end - 90 : end + 90);
}

// A filled outline of strokes, to cut out of a filled shape.
QPainterPath strokeOutline(const QPainterPath& path, qreal width = kStroke)
{
    // subtracted() works on areas, and an open line has none of its own, so the line is first
    // widened into a shape. Caps and joins are the same as those of the pen in paintIcon().
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath circle(qreal x, qreal y, qreal r)
{
    QPainterPath path;
    path.addEllipse(QPointF(x, y), r, r);
    return path;
}

// Used for both the stroke and the fill of the filled warning, so the two edges coincide.
QPainterPath warningTriangle()
{
    QPainterPath path;
    path.moveTo(8, 1.75);
    path.lineTo(14.75, 13.75);
    path.lineTo(1.25, 13.75);
    path.closeSubpath();
    return path;
}

// The person of the account icons: head and shoulders inside a circle of radius r round (x, y).
void personInCircle(QPainterPath& path, qreal x, qreal y, qreal r)
{
    ring(path, x, y, r);
    // The proportions are given for a radius of 6.5, where the factor is 1. A radius of 5.75 gives
    // about 0.88 and a head of radius 1.99 instead of 2.25; the pen width stays the same.
    const qreal s = r / 6.5;
    ring(path, x, y - 1.75 * s, 2.25 * s);
    // The shoulders end about 6.16 units from the centre at full size, near enough for their round
    // ends to run into the ring.
    path.moveTo(x - 4.1 * s, y + 4.6 * s);
    path.cubicTo(x - 3 * s, y + 2 * s, x + 3 * s, y + 2 * s, x + 4.1 * s, y + 4.6 * s);
}

// The switch has no default, so a compiler can warn about an icon without a case. An icon made of
// fills alone gets an empty path, which draws nothing.
QPainterPath strokes(Icon icon)
{
    QPainterPath path;
    switch (icon) {
    case Icon::calendar:
        path.addRoundedRect(QRectF(2.25, 3.25, 11.5, 10.5), 1.5, 1.5);
        path.moveTo(2.25, 6.75);
        path.lineTo(13.75, 6.75);
        // The two binding pins cross the top edge at 3.25, reaching from 1.5 to 4.5.
        path.moveTo(5.25, 1.5);
        path.lineTo(5.25, 4.5);
        path.moveTo(10.75, 1.5);
        path.lineTo(10.75, 4.5);
        break;
    case Icon::pullRequest:
        ring(path, 4, 3.5, 1.75);
        ring(path, 4, 12.5, 1.75);
        ring(path, 12, 12.5, 1.75);
        // Lines stop at the edge of a ring to keep its inside open: 3.5 + 1.75 = 5.25 above and
        // 12.5 - 1.75 = 10.75 below.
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
        // The branch curves off the trunk and stops at the left edge of the third ring, 12 - 1.75
        // = 10.25.
        path.cubicTo(4, 8, 6.5, 9, 10.25, 9);
        break;
    case Icon::gauge: {
        // An open dial with dots along its arc and the needle at the middle.
        path.arcMoveTo(QRectF(1.5, 2, 13, 13), 210);
        // Clockwise over the top from 210 degrees to -30, which leaves a gap of 120 degrees at the
        // bottom.
        path.arcTo(QRectF(1.5, 2, 13, 13), 210, -240);
        // The needle rises from the point where fills() puts the hub.
        path.moveTo(8, 9.5);
        path.lineTo(8, 4.75);
        break;
    }
    case Icon::refresh:
        // Open at the top right; the arrow at the top points on clockwise.
        arrowArc(path, QPointF(8, 8.5), 5.5, 60, -320);
        break;
    case Icon::sync:
        // The two arcs are half a turn apart. They run from 165 to 30 and from 345 to 210 degrees,
        // leaving 45 degrees free ahead of each head.
        arrowArc(path, QPointF(8, 8), 5.75, 165, -135);
        arrowArc(path, QPointF(8, 8), 5.75, 345, -135);
        break;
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
    case Icon::warningFill:
        path = warningTriangle(); // its stroke rounds the corners of the fill
        break;
    case Icon::checkCircle:
        ring(path, 8, 8, 6.25);
        polyline(path, {{5, 8.25}, {7.25, 10.5}, {11, 6.25}});
        break;
    case Icon::info:
        ring(path, 8, 8, 6.25);
        polyline(path, {{8, 7.25}, {8, 11.25}});
        break;
    case Icon::key:
        // The shaft starts inside the bow, which fills() draws out to x = 8.5, so no gap shows
        // between the layers.
        path.moveTo(8.25, 8);
        path.lineTo(14.5, 8);
        path.moveTo(12, 8);
        path.lineTo(12, 10.5);
        path.moveTo(14.5, 8);
        path.lineTo(14.5, 10);
        break;
    case Icon::keyOutline:
        ring(path, 4.75, 8, 3);
        polyline(path, {{7.75, 8}, {14.25, 8}});
        polyline(path, {{12.25, 8}, {12.25, 10.5}});
        polyline(path, {{10.25, 8}, {10.25, 10}});
        break;
    case Icon::person:
        ring(path, 8, 4.75, 2.75);
        path.moveTo(2.75, 14.25);
        path.cubicTo(2.75, 9.5, 13.25, 9.5, 13.25, 14.25);
        path.closeSubpath();
        break;
    case Icon::account:
        personInCircle(path, 8, 8, 6.5);
        break;
    case Icon::accountQuestion:
        // The person is smaller and moved up and left to make room for the mark at the lower
        // right; the crossed account does the same.
        personInCircle(path, 7, 7, 5.75);
        // The question mark at the lower right; its dot is a fill.
        path.moveTo(11.25, 10.5);
        path.cubicTo(11.25, 8.75, 14.75, 8.75, 14.75, 10.5);
        path.cubicTo(14.75, 11.75, 13, 11.75, 13, 13);
        break;
    case Icon::accountCross:
        personInCircle(path, 7, 7, 5.75);
        polyline(path, {{11.5, 10.5}, {14.75, 13.75}});
        polyline(path, {{14.75, 10.5}, {11.5, 13.75}});
        break;
    case Icon::hourglass:
        polyline(path, {{3.5, 1.75}, {12.5, 1.75}});
        polyline(path, {{3.5, 14.25}, {12.5, 14.25}});
        // The sides mirror each other about x = 8. At the neck they are 1.5 apart, one pen width,
        // so the two strokes just touch.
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
    case Icon::stack:
        path.addRoundedRect(QRectF(2, 5.25, 9.5, 9.25), 1.5, 1.5);
        // Just the top and right edges of the rear square are drawn, as the front one would hide
        // the rest.
        path.moveTo(4.75, 2.75);
        path.lineTo(12.5, 2.75);
        path.quadTo(14, 2.75, 14, 4.25);
        path.lineTo(14, 11.75);
        break;
    case Icon::window:
        path.addRoundedRect(QRectF(1.75, 2.75, 12.5, 10.5), 1.75, 1.75);
        path.moveTo(1.75, 5.75);
        path.lineTo(14.25, 5.75);
        break;
    case Icon::power:
        path.arcMoveTo(QRectF(2.5, 3.25, 11, 11), 60);
        // From 60 degrees clockwise to -240, the same place as 120, so the ring is open for 60
        // degrees round the top, where the bar passes through.
        path.arcTo(QRectF(2.5, 3.25, 11, 11), 60, -300);
        path.moveTo(8, 1.75);
        path.lineTo(8, 7.75);
        break;
    case Icon::question:
        ring(path, 8, 8, 6.25);
        path.moveTo(6, 6.5);
        path.cubicTo(6, 4.25, 10, 4.25, 10, 6.5);
        path.cubicTo(10, 8, 8, 8, 8, 9.5);
        break;
    case Icon::lockOpen:
        path.addRoundedRect(QRectF(2.75, 7.25, 9, 7), 1.5, 1.5);
        // The shackle swung open to the right.
        path.moveTo(9.5, 7.25);
        path.lineTo(9.5, 4.5);
        path.cubicTo(9.5, 1.5, 14.25, 1.5, 14.25, 4.5);
        path.lineTo(14.25, 5.5);
        break;
    case Icon::eye:
        path.moveTo(1.25, 8);
        path.cubicTo(4.5, 2.75, 11.5, 2.75, 14.75, 8);
        path.cubicTo(11.5, 13.25, 4.5, 13.25, 1.25, 8);
        path.closeSubpath();
        break;
    case Icon::chevronUpDown:
        polyline(path, {{5, 6}, {8, 3}, {11, 6}});
        polyline(path, {{5, 10}, {8, 13}, {11, 10}});
        break;
    case Icon::checkmark:
        polyline(path, {{3, 8.5}, {6.5, 12}, {13, 4}});
        break;
    case Icon::location:
        polyline(path, {{2, 7.25}, {14, 2}, {8.75, 14}, {7.5, 8.5}, {2, 7.25}});
        break;
    case Icon::download:
    case Icon::seal:
    case Icon::checkCircleFill:
        break; // fills only
    }
    return path;
}

// Filled parts drawn over the strokes; a mark cut out of a filled shape shows what lies beneath.
QPainterPath fills(Icon icon)
{
    QPainterPath path;
    const auto dot = [&path](qreal x, qreal y, qreal r) { path.addEllipse(QPointF(x, y), r, r); };
    switch (icon) {
    case Icon::gauge:
        dot(8, 9.5, 1.5);
        // The dots lie on a circle round the dial's centre (8, 8.5), not round the hub at 9.5.
        // There is none at 90 degrees, where the needle points.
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
    case Icon::question:
        dot(8, 11.6, 0.9);
        break;
    case Icon::warningFill: {
        QPainterPath mark;
        mark.addRoundedRect(QRectF(7.25, 5.5, 1.5, 4.75), 0.75, 0.75);
        mark.addEllipse(QPointF(8, 12), 0.85, 0.85);
        // The mark is removed from the fill and not painted in a second colour, so the icon works
        // on any background.
        path = warningTriangle().subtracted(mark);
        break;
    }
    case Icon::eye:
        dot(8, 8, 2.25);
        break;
    case Icon::checkCircleFill: {
        QPainterPath check;
        // The same three points as the stroked check in a circle, so both checks have one shape.
        polyline(check, {{5, 8.25}, {7.25, 10.5}, {11, 6.25}});
        path = circle(8, 8, 7).subtracted(strokeOutline(check));
        break;
    }
    case Icon::download: {
        QPainterPath arrow;
        arrow.moveTo(8, 4.5);
        arrow.lineTo(8, 11);
        arrowhead(arrow, QPointF(8, 11.25), -90, 3.25);
        path = circle(8, 8, 7).subtracted(strokeOutline(arrow));
        break;
    }
    case Icon::seal: {
        // Twelve rounded points round the centre.
        QPainterPath rosette;
        constexpr int points = 24;
        // Even steps lie on the outer radius and odd ones on the inner, 15 degrees apart, which
        // makes twelve tips. The last step, 24, comes back to 360 degrees and closes the outline.
        for (int i = 0; i <= points; ++i) {
            const QPointF at = onCircle(QPointF(8, 8), i % 2 == 0 ? 7.25 : 6.25, i * 360.0 / points);
            if (i == 0)
                rosette.moveTo(at);
            else
                rosette.lineTo(at);
        }
        QPainterPath check;
        check.moveTo(5, 8.25);
        check.lineTo(7.25, 10.5);
        check.lineTo(11, 5.75);
        path = rosette.subtracted(strokeOutline(check));
        break;
    }
    case Icon::accountQuestion:
        dot(13, 14.75, 0.85);
        break;
    case Icon::key:
        // The bow, with its hole.
        path = circle(5, 8, 3.5).subtracted(circle(4.25, 8, 1.1));
        break;
    case Icon::palette:
        dot(4.75, 7.75, 1.1);
        dot(6.5, 4.75, 1.1);
        dot(10, 4.5, 1.1);
        break;
    // The remaining icons consist of strokes alone. A new icon with a solid part needs a case here
    // too, and the default keeps a compiler from pointing that out.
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
    // Reached just for a value outside the enumerators, which then gets the calendar.
    return Icon::calendar;
}

void paintIcon(QPainter& painter, const QRectF& rect, Icon icon, const QColor& color)
{
    const qreal side = std::min(rect.width(), rect.height());
    // An empty or inverted rectangle draws nothing; a scale of 0 would have no inverse.
    if (side <= 0)
        return;
    painter.save();
    // The move comes before the scaling, so it counts in the caller's units. A 40 by 20 rectangle
    // at the origin gives a side of 20, a move to (10, 0) and a scale of 1.25.
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    QPen pen(color, kStroke);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // With a brush left from the caller, open lines such as a chevron would be filled as well.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(strokes(icon));
    // A pen would widen the solid parts by half its width and narrow the marks cut out of them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(fills(icon));
    painter.restore();
}

QPixmap iconPixmap(Icon icon, int side, qreal devicePixelRatio, const QColor& color)
{
    // Zero, a negative number or NaN counts as 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // Rounded up so that the edge is not cut off: 17 at a ratio of 1.5 is 25.5, so 26 pixels. At
    // least one pixel keeps the pixmap from being null, which a painter could not draw on.
    const int pixels = std::max(1, static_cast<int>(std::ceil(side * ratio)));
    QPixmap pixmap(pixels, pixels);
    // Set before the painter is made, so that it draws in logical units and the icon's rectangle
    // needs no ratio.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintIcon(painter, QRectF(0, 0, side, side), icon, color);
    return pixmap;
}

} // namespace vesk
