/*
 * Lays out and paints a legend that runs from "Less" through colour swatches to "More".
 * layoutShadeScale() moves one x position from left to right, and each label or swatch takes its
 * place there and pushes it on. The size function and the painter both go through that layout, so
 * a caller that reserves room with shadeScaleSize() gets what is drawn, provided the font, the
 * scale and the context are the same.
 */
#include "views/ShadeScale.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include "views/Shapes.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr qreal kSpacing = 4;
constexpr qreal kSwatchSpacing = 2;
constexpr qreal kSwatch = 10;
// As wide as the four level swatches with their gaps, 4 * 10 + 3 * 2 = 46, so the legend keeps its
// width when the colour mapping changes.
constexpr qreal kBarWidth = 46;
constexpr qreal kRadius = 2;

} // namespace

ShadeScaleLayout layoutShadeScale(
    const ShadeScale& scale, const QPointF& origin, const QFont& font, const ViewContext& context)
{
    const QFontMetricsF metrics(font);
    const QString less = viewText("Less");
    const QString more = viewText("More");
    const qreal height = std::max(metrics.height(), kSwatch);
    const qreal swatchTop = origin.y() + (height - kSwatch) / 2;

    ShadeScaleLayout layout;
    qreal x = origin.x();
    const auto text = [&](const QString& s) {
        const QRectF rect(
            x, origin.y() + (height - metrics.height()) / 2, metrics.horizontalAdvance(s), metrics.height());
        x = rect.right() + kSpacing;
        return rect;
    };
    const auto swatch = [&](ShadeSwatch::Kind kind, qreal width, const QColor& color) {
        layout.swatches.push_back({kind, QRectF(x, swatchTop, width, kSwatch), color});
        x += width + kSwatchSpacing;
    };

    layout.less = text(less);
    const VeskColors colors = context.colors();
    if (scale.includesEmpty)
        swatch(ShadeSwatch::Kind::empty, kSwatch, colors.empty());
    if (colors.appearance().mapping == ColorMapping::continuous) {
        // The colour stays invalid here; paintShadeScale() looks at the kind and takes the
        // gradient from the context.
        swatch(ShadeSwatch::Kind::gradient, kBarWidth, QColor());
    } else {
        for (int level = 1; level <= 4; ++level)
            swatch(ShadeSwatch::Kind::level, kSwatch, toQColor(colors.appearance().fill(level)));
    }
    // The last swatch left a gap of 2 behind it; this widens it to the 4 that also follows "Less".
    x += kSpacing - kSwatchSpacing;
    layout.more = text(more);
    layout.size = QSizeF(layout.more.right() - origin.x(), height);
    return layout;
}

QSizeF shadeScaleSize(const ShadeScale& scale, const QFont& font, const ViewContext& context)
{
    return layoutShadeScale(scale, QPointF(0, 0), font, context).size;
}

void paintShadeScale(QPainter& painter, const QRectF& rect, const ShadeScale& scale, const ViewContext& context)
{
    const QFont font = painter.font();
    // Laid out twice: the height must be known before the origin can be centred in the rectangle.
    const QSizeF size = shadeScaleSize(scale, font, context);
    const auto layout
        = layoutShadeScale(scale, QPointF(rect.left(), rect.center().y() - size.height() / 2), font, context);
    painter.save();
    // The labels come first because they need the caller's pen, which is switched off for the
    // swatches.
    painter.drawText(layout.less, Qt::AlignCenter | Qt::TextSingleLine, viewText("Less"));
    painter.drawText(layout.more, Qt::AlignCenter | Qt::TextSingleLine, viewText("More"));
    painter.setPen(Qt::NoPen);
    for (const auto& swatch : layout.swatches) {
        if (swatch.kind == ShadeSwatch::Kind::gradient) {
            QLinearGradient gradient(swatch.rect.topLeft(), swatch.rect.topRight());
            gradient.setStops(context.colors().gradient());
            painter.setBrush(gradient);
        } else {
            painter.setBrush(swatch.color);
        }
        painter.drawPath(roundedRect(swatch.rect, kRadius));
    }
    painter.restore();
}

QString shadeScaleAccessibleName()
{
    return viewText("Shades run from less to more activity");
}

} // namespace vesk
