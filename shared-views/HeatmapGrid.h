#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QRectF>
#include <QString>

#include "views/VeskChart.h"
#include "views/WeekGridLayout.h"

class QPainter;

namespace vesk {

// One week of the heatmap: rows Sunday (0) to Saturday (6), each the index of its point or empty.
using HeatmapColumn = std::array<std::optional<std::size_t>, 7>;

// Days placed by their weekday on the UTC calendar: empty slots before the first day and after the last complete
// the first and last week. Points are placed by position, so they must be consecutive days.
std::vector<HeatmapColumn> heatmapColumns(const std::vector<DashboardSnapshot::Point>& points);

// Per column, the day whose month names it: the first day of the column in another month than the label before.
// The first column's label goes when one of the next three columns has one.
std::vector<std::optional<CalendarDay>> heatmapMonthDays(
    const std::vector<HeatmapColumn>& columns, const std::vector<DashboardSnapshot::Point>& points);

// The caption row under the grid: shade legend, busiest day, and the keys of today and of days without data.
struct HeatmapCaption {
    QRectF rect;
    QRectF scale;
    QString busiest; // empty when no day has a count above 0
    QRectF busiestRect;
    QRectF todaySwatch;
    QRectF todayText;
    QRectF noDataSwatch;
    QRectF noDataText;
};

struct HeatmapLayout {
    std::vector<HeatmapColumn> columns;
    std::int64_t busiest = 0;
    std::array<QString, 7> weekdays; // names on rows 1, 3 and 5 only
    std::vector<QString> months; // per column, empty without a label
    QRectF grid; // the week grid at the size it fits
    WeekGridPlacement placement;
    HeatmapCaption caption;
    QSizeF size; // grid, spacing and caption row
};

inline constexpr qreal kHeatmapGap = 2;
inline constexpr qreal kHeatmapCellRadius = 2;

// Laid out from the rectangle's top-leading corner; the grid takes what is left above the caption row.
HeatmapLayout layoutHeatmap(const QRectF& rect, const VeskChart& chart, const ViewContext& context);
// The height of grid and caption row when the cells are sized by the width (and the height limit) alone.
qreal heatmapHeightForWidth(qreal width, const VeskChart& chart, const ViewContext& context);
std::optional<std::size_t> heatmapPointAt(const HeatmapLayout& layout, const QPointF& position);
void paintHeatmap(QPainter& painter, const QRectF& rect, const VeskChart& chart, const ViewContext& context);
std::vector<AccessibleItem> heatmapItems(
    const HeatmapLayout& layout, const VeskChart& chart, const ViewContext& context);

} // namespace vesk
