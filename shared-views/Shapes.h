#pragma once

#include <QPainterPath>
#include <QPen>
#include <QRectF>

namespace vesk {

// A rounded rectangle whose radius never exceeds half the shorter side.
QPainterPath roundedRect(const QRectF& rect, qreal radius);
// A rectangle with fully rounded ends.
QPainterPath capsule(const QRectF& rect);

// A stroke of `width` drawn inside the shape's bounds: the shape inset by half the width, so the outer edge of the
// line lies on the bounds.
void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QPen& pen);
// The keyboard focus ring: a 2-pixel line inside `rect`, in `color` (the accent, or the label's colour on an
// accent fill, where the accent would not show).
void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);
// A pen dashed `on` pixels drawn, `off` left out; Qt counts dash lengths in pen widths.
QPen dashedPen(const QColor& color, qreal width, qreal on, qreal off);

} // namespace vesk
