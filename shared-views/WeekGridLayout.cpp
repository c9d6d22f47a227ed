/*
 * Works out the heatmap's geometry and paints nothing; the caller measures the labels and passes
 * their sizes in. sizeThatFits and place both take the cell side from cellSide, so the size
 * reported and the rectangles placed follow one rule. A negative column count is treated as 0.
 */
#include "views/WeekGridLayout.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace vesk {

namespace {

constexpr qreal kLabelRoom = 4;
constexpr qreal kIdealCell = 8;

// Only the first `limit` sizes count (a grid has seven weekday rows).
qreal largest(const std::vector<QSizeF>& sizes, qreal (QSizeF::*extent)() const, std::size_t limit)
{
    // An empty list gives 0, and the label strip then vanishes together with its extra room.
    qreal most = 0;
    for (std::size_t i = 0; i < std::min(sizes.size(), limit); ++i)
        most = std::max(most, (sizes[i].*extent)());
    return most;
}

} // namespace

qreal WeekGridLayout::labelWidth(const WeekGridLabels& labels) const
{
    const qreal widest = largest(labels.weekdays, &QSizeF::width, 7);
    return widest > 0 ? widest + kLabelRoom : 0;
}

qreal WeekGridLayout::labelHeight(const WeekGridLabels& labels) const
{
    const qreal tallest = largest(labels.months, &QSizeF::height, labels.months.size());
    return tallest > 0 ? tallest + kLabelRoom : 0;
}

qreal WeekGridLayout::cellSide(
    std::optional<qreal> width, std::optional<qreal> height, const WeekGridLabels& labels) const
{
    const int c = std::max(columns, 0);
    qreal byWidth = kIdealCell;
    if (width) {
        const int n = c < 2 ? 1 : c;
        // With 10 columns, a gap of 2, a label strip of 20 and a width of 238 this is (238 - 20 -
        // 18) / 10 = 20. Fewer than two columns count as one, which keeps the divisor above 0.
        byWidth = (*width - labelWidth(labels) - (n - 1) * gap) / n;
    }
    qreal limit = height ? *height : std::numeric_limits<qreal>::infinity();
    if (maxHeight && *maxHeight < limit)
        limit = *maxHeight;
    const qreal available = limit - labelHeight(labels);
    // With neither a height nor a maxHeight the limit stays infinite and the width alone decides.
    const qreal byHeight = available < std::numeric_limits<qreal>::infinity() ? (available - 6 * gap) / 7 : available;
    // The floor of 1 wins over the space offered, so a very small area is overrun rather than
    // given cells of no size.
    return std::max(std::min(byWidth, byHeight), 1.0);
}

QSizeF WeekGridLayout::sizeThatFits(
    std::optional<qreal> width, std::optional<qreal> height, const WeekGridLabels& labels) const
{
    const int c = std::max(columns, 0);
    const qreal s = cellSide(width, height, labels);
    return {labelWidth(labels) + std::max(c - 1, 0) * gap + c * s, labelHeight(labels) + 6 * gap + 7 * s};
}

WeekGridPlacement WeekGridLayout::place(const QRectF& bounds, const WeekGridLabels& labels) const
{
    const int c = std::max(columns, 0);
    WeekGridPlacement placement;
    const qreal s = cellSide(bounds.width(), bounds.height(), labels);
    placement.cell = s;
    const qreal step = s + gap;
    const qreal x0 = bounds.left() + labelWidth(labels);
    const qreal y0 = bounds.top() + labelHeight(labels);

    placement.cells.reserve(static_cast<std::size_t>(c) * 7);
    // Integer division walks down the columns: i = 9 is column 1, row 2.
    for (int i = 0; i < c * 7; ++i)
        placement.cells.emplace_back(x0 + (i / 7) * step, y0 + (i % 7) * step, s, s);

    const std::size_t rows = std::min<std::size_t>(labels.weekdays.size(), 7);
    for (std::size_t r = 0; r < rows; ++r) {
        const QSizeF size = labels.weekdays[r];
        const qreal centre = y0 + static_cast<qreal>(r) * step + s / 2;
        placement.weekdayLabels.emplace_back(QPointF(bounds.left(), centre - size.height() / 2), size);
    }

    for (std::size_t k = 0; k < labels.months.size(); ++k) {
        const QSizeF size = labels.months[k];
        qreal x = x0 + static_cast<qreal>(k) * step;
        // A late month label is pulled left to end inside the bounds; the clamp to x0 comes
        // second, so it wins when the label is wider than the room.
        x = std::min(x, bounds.right() - size.width());
        x = std::max(x, x0);
        placement.monthLabels.emplace_back(QPointF(x, bounds.top()), size);
    }
    return placement;
}

} // namespace vesk
