/*
 * Sends painting, hit testing, accessible items and sizing of a daily chart to the heatmap when
 * the style is grid, and to the trend chart for every other style. No layout is kept between
 * calls: hit testing and items lay the chart out afresh, so they match the picture only when given
 * the same rect, chart and context as the painting.
 */
#include "views/VeskChart.h"

#include "views/HeatmapGrid.h"
#include "views/TrendChart.h"

namespace vesk {

void paintVeskChart(QPainter& painter, const QRectF& rect, const VeskChart& chart, const ViewContext& context)
{
    if (chart.style == ChartStyle::grid)
        paintHeatmap(painter, rect, chart, context);
    else
        paintTrendChart(painter, rect, chart, context);
}

std::optional<std::size_t> veskChartPointAt(
    const QRectF& rect, const VeskChart& chart, const ViewContext& context, const QPointF& position)
{
    if (chart.style == ChartStyle::grid)
        return heatmapPointAt(layoutHeatmap(rect, chart, context), position);
    return trendPointAt(layoutTrendChart(rect, chart, context), position.x());
}

std::vector<AccessibleItem> veskChartItems(const QRectF& rect, const VeskChart& chart, const ViewContext& context)
{
    if (chart.style == ChartStyle::grid)
        return heatmapItems(layoutHeatmap(rect, chart, context), chart, context);
    return trendChartItems(layoutTrendChart(rect, chart, context), chart, context);
}

std::optional<qreal> veskChartHeightForWidth(qreal width, const VeskChart& chart, const ViewContext& context)
{
    if (chart.style == ChartStyle::grid)
        return heatmapHeightForWidth(width, chart, context);
    // No value leaves the choice of height to the caller.
    return std::nullopt;
}

} // namespace vesk
