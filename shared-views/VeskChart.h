#pragma once

#include <optional>
#include <vector>

#include <QRectF>
#include <QString>

#include "model/CalendarDay.h"
#include "model/ChartStyle.h"
#include "snapshot/DashboardSnapshot.h"
#include "views/AccessibleItem.h"
#include "views/ViewContext.h"

class QPainter;

namespace vesk {

// The day a chart shows as selected; the caller keeps it, the chart only sets it on a click.
struct ChartSelection {
    std::optional<CalendarDay> day;

    bool operator==(const ChartSelection&) const = default;
};

// The chart of a daily series: the calendar heatmap for the grid style, the trend chart for columns and line.
// Fields a style does not use are ignored.
struct VeskChart {
    std::vector<DashboardSnapshot::Point> points; // oldest first, one per consecutive day
    ChartStyle style = ChartStyle::grid;
    QString unit; // the metric's unit noun, for the texts
    bool showsAverage = false; // trend chart
    QString averageLabel; // trend chart: the legend text of the average, shown verbatim
    bool compact = false; // trend chart: no legend, no x axis, no y title, bare value labels
    std::optional<ChartSelection> selection; // none: the chart offers no selection
    std::optional<qreal> gridMaxHeight; // heatmap: the most height of its cells and month row

    // Whether `day` is drawn as the selection: a selection is offered and holds that day.
    bool isSelected(const CalendarDay& day) const { return selection && selection->day == day; }
};

void paintVeskChart(QPainter& painter, const QRectF& rect, const VeskChart& chart, const ViewContext& context);

// The point a click at `position` lands on, as an index into the points: none on an empty heatmap slot or a gap,
// left or right of the trend chart's days, or without points. Whether a selection is offered is the caller's test.
std::optional<std::size_t> veskChartPointAt(
    const QRectF& rect, const VeskChart& chart, const ViewContext& context, const QPointF& position);

// The days' texts where they are drawn (pressable when a selection is offered), and the legend or caption row.
std::vector<AccessibleItem> veskChartItems(const QRectF& rect, const VeskChart& chart, const ViewContext& context);

// The height the chart needs at a width: the heatmap's grid and caption; the trend chart has no natural height.
std::optional<qreal> veskChartHeightForWidth(qreal width, const VeskChart& chart, const ViewContext& context);

} // namespace vesk
