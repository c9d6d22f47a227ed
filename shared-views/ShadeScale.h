#pragma once

#include <vector>

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "views/ViewContext.h"

class QPainter;

namespace vesk {

// The "Less" to "More" legend of the colours a day can take.
struct ShadeScale {
    bool includesEmpty = false; // starts with the swatch of a day without a shade
};

struct ShadeSwatch {
    enum class Kind { empty, level, gradient };
    Kind kind = Kind::level;
    QRectF rect;
    QColor color; // empty and level swatches
};

struct ShadeScaleLayout {
    QRectF less;
    std::vector<ShadeSwatch> swatches;
    QRectF more;
    QSizeF size;
};

// Laid out from `origin` (the top-leading corner) in `font`.
ShadeScaleLayout layoutShadeScale(
    const ShadeScale& scale, const QPointF& origin, const QFont& font, const ViewContext& context);
QSizeF shadeScaleSize(const ShadeScale& scale, const QFont& font, const ViewContext& context);

// Drawn at the rectangle's leading edge, vertically centred, in the painter's font and pen colour (the caller's
// caption font and secondary colour).
void paintShadeScale(QPainter& painter, const QRectF& rect, const ShadeScale& scale, const ViewContext& context);

QString shadeScaleAccessibleName();

} // namespace vesk
