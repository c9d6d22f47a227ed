#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "views/VeskChart.h"

class QPainter;

namespace vesk {

// The y scale: 0 to `top`, with a mark at each tick (whole numbers, steps of 1, 2 or 5 times a power of ten).
struct TrendScale {
    double top = 1;
    std::vector<double> ticks;

    bool operator==(const TrendScale&) const = default;
};

// The fewest steps so that at most `desiredCount` marks cover 0 to `largest`; 0 to 1 when nothing is above 0.
TrendScale trendScale(double largest, int desiredCount);

struct TrendValueMark {
    double value = 0;
    qreal y = 0;
    QString label;
    QRectF labelRect;
};

struct TrendDateMark {
    std::size_t index = 0; // of the point
    qreal x = 0;
    QString label;
    QRectF labelRect;
};

struct TrendBar {
    std::size_t index = 0;
    QRectF rect;
    QColor color; // at 0.4 of its alpha for today
};

struct TrendLegendKey {
    enum class Kind {
        shades, // "Daily" and the shade legend (columns)
        line, // a short capsule of the daily colour and "Daily"
        average, // a dashed sample of the average colour and the average's label
        today, // the accent at 0.4 and "Today, so far" (columns)
    };
    Kind kind = Kind::line;
    QRectF sample;
    QRectF text;
    QString label;
};

struct TrendChartLayout {
    std::size_t count = 0; // of the points: one band each
    QRectF plot;
    qreal band = 0; // width of one day
    std::int64_t busiest = 0;
    TrendScale scale;
    std::vector<TrendValueMark> values; // on the trailing side
    bool valueLines = true; // grid lines and ticks (not compact)
    QString title; // the y axis title, empty when compact
    QRectF titleRect;
    std::vector<TrendDateMark> dates; // none when compact
    std::vector<TrendBar> bars; // columns
    std::vector<QPointF> daily; // line: the days with a count
    std::vector<QPointF> average; // the days with an average, when shown
    std::vector<std::size_t> averageIndexes;
    std::optional<std::size_t> selected; // the selection's point, when it is among the points
    QColor dailyColor;
    QColor averageColor;
    std::vector<TrendLegendKey> legend; // none when compact
    QRectF legendRect;
};

// Bars take this share of their band, at least 1 pixel (never more than the band).
inline constexpr qreal kTrendBarShare = 0.75;
inline constexpr qreal kTrendLineWidth = 2;

// The colour of the daily line and of the line key: the accent, or white in tinted rendering.
QColor trendDailyColor(const ViewContext& context);
// A bar's colour: the day's shade (the empty shade without one), or white in tinted rendering.
QColor trendBarColor(std::int64_t count, std::int64_t busiest, const ViewContext& context);

TrendChartLayout layoutTrendChart(const QRectF& rect, const VeskChart& chart, const ViewContext& context);
// The band under a horizontal position; the vertical one does not matter.
std::optional<std::size_t> trendPointAt(const TrendChartLayout& layout, qreal x);
void paintTrendChart(QPainter& painter, const QRectF& rect, const VeskChart& chart, const ViewContext& context);
std::vector<AccessibleItem> trendChartItems(
    const TrendChartLayout& layout, const VeskChart& chart, const ViewContext& context);

// A smooth line through the points (ordered by x) that never overshoots them: monotone between neighbours.
QPainterPath monotoneLine(const std::vector<QPointF>& points);

// "Mar 5, 2025: average 3.4 contributions": one fraction digit, the locale's grouping.
QString averageSummary(const CalendarDay& day, double average, const QString& unit, const ViewContext& context);

} // namespace vesk
