/*
 * Lays out, paints and describes a chart of daily counts, drawn as columns or as a line, with an
 * optional average line. layoutTrendChart() does the measuring: it picks the value scale, reserves
 * room for labels, title and legend, and places the points in what is left. paintTrendChart()
 * draws from that layout, while trendPointAt() and trendChartItems() use its bands to find a day
 * and to describe the days to assistive tools. Each day owns a band of equal width, and its mark
 * sits in the middle of it. A layout must be used with the chart it was made from, because it
 * refers to points by index.
 */
#include "views/TrendChart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include "text/NumberText.h"
#include "views/DayText.h"
#include "views/DayTile.h"
#include "views/ShadeScale.h"
#include "views/Shapes.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

// The most marks wanted, not an exact number; trendScale() may settle on fewer.
constexpr int kValueMarks = 5;
constexpr int kCompactValueMarks = 3;
constexpr qreal kTickLength = 4;
constexpr qreal kLabelGap = 3; // between a tick (or the plot) and its label
constexpr qreal kTitleSpacing = 4;
constexpr qreal kLegendSpacing = 8; // between the x axis and the legend row
constexpr qreal kLegendItemSpacing = 14;
constexpr qreal kDateLabelRoom = 6; // the least space between two date labels
// Ranges up to this many days are marked by weeks, longer ones by months.
constexpr std::size_t kLongestWeekAxis = 45;
// Tried from the smallest up, with the last one as the fallback. Each divides 12, so thinned month
// marks fall on the same months every year.
constexpr std::array<std::size_t, 6> kDateStrides {1, 2, 3, 4, 6, 12};

QFont axisFont()
{
    return viewFont(TextStyle::caption2);
}

QFont legendFont()
{
    return viewFont(TextStyle::caption);
}

QColor withAlpha(QColor color, double alpha)
{
    // Scales the alpha the colour already has: 0.5 faded by 0.4 becomes 0.2.
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

QColor gridColor(const ViewContext& context)
{
    return context.system().separator;
}

bool hasAverage(const DashboardSnapshot::Point& point)
{
    // A value that is not finite is treated as missing, so it can neither stretch the scale nor
    // reach the path.
    return point.average && std::isfinite(*point.average);
}

QString dailyText()
{
    return viewText("Daily");
}

QString todayText()
{
    return viewText("Today, so far");
}

// The date marks: week starts for short ranges, firsts of months for long ones, thinned until labels fit.
std::vector<TrendDateMark> dateMarks(const TrendChartLayout& layout, const VeskChart& chart, const ViewContext& context,
    const QFontMetricsF& metrics, const QRectF& rect)
{
    // Reads the plot, the band and the count, so the layout must have set those before. Candidates
    // get their position and label first; label rectangles follow only for the marks that survive
    // the thinning.
    std::vector<TrendDateMark> candidates;
    const bool weeks = layout.count <= kLongestWeekAxis;
    for (std::size_t i = 0; i < layout.count; ++i) {
        const CalendarDay& day = chart.points[i].day;
        if (weeks ? day.daysSinceWeekStart(context.firstWeekday) == 0 : day.day() == 1)
            candidates.push_back({i, layout.plot.left() + (static_cast<qreal>(i) + 0.5) * layout.band,
                weeks ? monthAndDay(day, context) : monthAbbreviation(day, context), {}});
    }
    // A range shorter than a week may hold no week start, and then the axis has no dates.
    if (candidates.empty())
        return candidates;
    qreal widest = 0;
    // The smallest distance in days between two candidates, because the tightest pair decides
    // whether labels collide. With a single candidate it stays at the full count.
    std::size_t closest = layout.count;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        widest = std::max(widest, metrics.horizontalAdvance(candidates[k].label));
        if (k > 0)
            closest = std::min(closest, candidates[k].index - candidates[k - 1].index);
    }
    std::size_t stride = kDateStrides.back();
    for (const std::size_t s : kDateStrides) {
        // Week starts are 7 days apart, so with a band of 3 each step is 21 pixels. If the widest
        // label is 40, it needs 46 with its room: 21 and 42 are too little, 63 is enough, and
        // every third mark stays.
        if (static_cast<qreal>(s * closest) * layout.band >= widest + kDateLabelRoom) {
            stride = s;
            break;
        }
    }
    std::vector<TrendDateMark> marks;
    const qreal top = layout.plot.bottom() + kTickLength + kLabelGap;
    for (std::size_t k = 0; k < candidates.size(); k += stride) {
        TrendDateMark mark = candidates[k];
        const qreal width = metrics.horizontalAdvance(mark.label);
        qreal left = mark.x - width / 2;
        // Labels at the ends are pushed back inside the chart. The left limit is applied last, so
        // a label wider than the chart keeps its beginning in view.
        left = std::max(std::min(left, rect.right() - width), rect.left());
        mark.labelRect = QRectF(left, top, width, metrics.height());
        marks.push_back(mark);
    }
    return marks;
}

// Places the keys from left to right in one row. The two lambdas share x and move it on, so the
// order in which they are called is the order on screen: the columns' key has its text before the
// sample, the others have the sample first.
std::vector<TrendLegendKey> legendKeys(const VeskChart& chart, const QRectF& row, const ViewContext& context)
{
    std::vector<TrendLegendKey> keys;
    const QFont font = legendFont();
    const QFontMetricsF metrics(font);
    const qreal middle = row.center().y();
    qreal x = row.left();
    const auto text = [&](const QString& label) {
        const QRectF r(x, middle - metrics.height() / 2, metrics.horizontalAdvance(label), metrics.height());
        x = r.right();
        return r;
    };
    const auto sample = [&](qreal width, qreal height) {
        const QRectF r(x, middle - height / 2, width, height);
        x = r.right();
        return r;
    };
    const bool columns = chart.style == ChartStyle::columns;
    if (columns) {
        TrendLegendKey key {TrendLegendKey::Kind::shades, {}, text(dailyText()), dailyText()};
        x += 6;
        // Measured with the same font and options that paintTrendChart() uses for the scale, so
        // that it fits its place.
        const QSizeF scale = shadeScaleSize({false}, font, context);
        key.sample = sample(scale.width(), scale.height());
        keys.push_back(key);
    } else {
        TrendLegendKey key {TrendLegendKey::Kind::line, sample(16, 2), {}, dailyText()};
        x += 4;
        key.text = text(dailyText());
        keys.push_back(key);
    }
    // The key appears only if at least one point has an average to draw.
    if (chart.showsAverage && std::any_of(chart.points.begin(), chart.points.end(), hasAverage)) {
        x += kLegendItemSpacing;
        TrendLegendKey key {TrendLegendKey::Kind::average, sample(18, 2), {}, chart.averageLabel};
        x += 4;
        key.text = text(chart.averageLabel);
        keys.push_back(key);
    }
    // Only columns fade an unfinished day, so the line style needs no key for it.
    if (columns
        && std::any_of(chart.points.begin(), chart.points.end(), [](const auto& p) { return p.isIncomplete; })) {
        x += kLegendItemSpacing;
        TrendLegendKey key {TrendLegendKey::Kind::today, sample(6, 10), {}, todayText()};
        x += 4;
        key.text = text(todayText());
        keys.push_back(key);
    }
    return keys;
}

// Crisp one-pixel lines at device scale 1 and 2: on a half pixel.
qreal onHalfPixel(qreal v)
{
    // A line one unit wide centred on 10.5 covers exactly 10 to 11, while one centred on 10 would
    // smear over two pixels. Both 10.2 and 10.9 become 10.5.
    return std::floor(v) + 0.5;
}

// A bar on whole device pixels, so that a year of narrow bars does not blur into stripes: its edges rounded to the
// pixel grid, at least one pixel wide; where a day has less than two pixels, exactly one pixel at its centre.
QRectF snappedBar(const QRectF& bar, qreal band, qreal ratio)
{
    // Rounds in device pixels and converts back: at a ratio of 2, 3.3 is 6.6 device pixels, which
    // rounds to 7 and comes back as 3.5.
    const auto snap = [ratio](qreal v) { return std::round(v * ratio) / ratio; };
    const qreal top = snap(bar.top());
    const qreal bottom = snap(bar.bottom());
    qreal left = snap(bar.left());
    qreal right = snap(bar.right());
    if (band * ratio < 2) {
        // Rounding both edges here would make some bars two pixels wide and others one. Taking the
        // pixel that holds the centre gives them all the same width.
        left = std::floor(bar.center().x() * ratio) / ratio;
        right = left + 1 / ratio;
    } else if (right - left < 1 / ratio) {
        right = left + 1 / ratio;
    }
    return QRectF(QPointF(left, top), QPointF(right, std::max(bottom, top)));
}

void drawLine(QPainter& painter, const std::vector<QPointF>& points, const QPen& pen, bool smooth)
{
    if (points.empty())
        return;
    if (points.size() == 1) {
        // A day alone still shows: a dot as wide as the line.
        painter.setPen(Qt::NoPen);
        painter.setBrush(pen.color());
        painter.drawEllipse(points.front(), pen.widthF(), pen.widthF());
        return;
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (smooth) {
        painter.drawPath(monotoneLine(points));
    } else {
        QPainterPath path(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        painter.drawPath(path);
    }
}

} // namespace

// Picks the smallest step of the form 1, 2 or 5 times a power of ten that covers the largest value
// in at most desiredCount - 1 intervals. For 37 and 5 marks, steps of 1, 2 and 5 need 37, 19 and 8
// intervals, but 10 needs 4, so the ticks are 0, 10, 20, 30 and 40. With 3 marks the step is 20
// and the ticks are 0, 20 and 40.
TrendScale trendScale(double largest, int desiredCount)
{
    TrendScale scale;
    const double intervals = std::max(desiredCount - 1, 1);
    // Also true for a value that is not a number. The top keeps the value its struct starts with,
    // which must be above 0 because layoutTrendChart() divides by it.
    if (!(largest > 0)) {
        scale.ticks = {0, 1};
        return scale;
    }
    // The limit makes the search below end even for an infinite value, and keeps the ticks within
    // what a double and a 64-bit integer hold exactly.
    const double value = std::min(largest, 1e15);
    // Steps are never smaller than 1, so each tick is a whole number and the labels lose nothing
    // when they convert it to an integer.
    double step = 1;
    for (double magnitude = 1;; magnitude *= 10) {
        bool found = false;
        for (const double m : {1.0, 2.0, 5.0}) {
            if (std::ceil(value / (m * magnitude)) <= intervals) {
                step = m * magnitude;
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    const double steps = std::ceil(value / step);
    scale.top = steps * step;
    for (double k = 0; k <= steps; ++k)
        scale.ticks.push_back(k * step);
    return scale;
}

QColor trendDailyColor(const ViewContext& context)
{
    return context.isFullColor() ? toQColor(context.appearance().accent) : QColor(Qt::white);
}

QColor trendBarColor(std::int64_t count, std::int64_t busiest, const ViewContext& context)
{
    if (!context.isFullColor())
        return Qt::white;
    const VeskColors colors = context.colors();
    // A count for which the colours give no fill takes the empty colour, so its bar can still be
    // drawn.
    return colors.fill(count, busiest).value_or(colors.empty());
}

TrendChartLayout layoutTrendChart(const QRectF& rect, const VeskChart& chart, const ViewContext& context)
{
    TrendChartLayout layout;
    layout.count = chart.points.size();
    layout.busiest = busiestCount(chart.points);
    layout.valueLines = !chart.compact;
    layout.dailyColor = trendDailyColor(context);
    layout.averageColor = toQColor(context.appearance().trend);

    // An average above the busiest day has to raise the scale too, or yFor() would flatten its
    // line against the top.
    double largest = static_cast<double>(layout.busiest);
    if (chart.showsAverage) {
        for (const auto& point : chart.points) {
            if (hasAverage(point))
                largest = std::max(largest, *point.average);
        }
    }
    layout.scale = trendScale(largest, chart.compact ? kCompactValueMarks : kValueMarks);

    const QFontMetricsF metrics(axisFont());
    const qreal labelHeight = metrics.height();
    // The widest value label sets the width of the whole axis, which must be known before the
    // plot's width and the bands.
    qreal labelWidth = 0;
    for (const double tick : layout.scale.ticks)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::number(static_cast<qint64>(tick))));
    const qreal tick = chart.compact ? 0 : kTickLength;
    const qreal axisWidth = tick + kLabelGap + labelWidth;

    qreal top = rect.top();
    qreal bottom = rect.bottom();
    if (chart.compact) {
        // Value labels are centred on their marks, so the first and the last reach half their
        // height beyond the plot.
        top += labelHeight / 2;
        bottom -= labelHeight / 2;
    } else {
        layout.title = chart.unit;
        const qreal titleWidth = metrics.horizontalAdvance(layout.title);
        layout.titleRect = QRectF(rect.right() - titleWidth, rect.top(), titleWidth, labelHeight);
        top += labelHeight + kTitleSpacing + labelHeight / 2; // the top value label stays clear of the title
        const qreal legendHeight = std::max(QFontMetricsF(legendFont()).height(), 10.0);
        layout.legendRect
            = QRectF(rect.left(), rect.bottom() - legendHeight, std::max(rect.width(), 0.0), legendHeight);
        // Works upwards from the legend, leaving room for the ticks and date labels. In a chart
        // 200 high with label and legend heights of 12, the plot starts at 12 + 4 + 6 = 22, the
        // legend at 188, and the plot ends at 188 - 8 - 19 = 161.
        bottom = layout.legendRect.top() - kLegendSpacing - (kTickLength + kLabelGap + labelHeight);
    }
    // A chart smaller than its labels gets a plot of no size instead of a negative one.
    layout.plot = QRectF(rect.left(), top, std::max(rect.width() - axisWidth, 0.0), std::max(bottom - top, 0.0));
    const QRectF& plot = layout.plot;
    layout.band = layout.count > 0 ? plot.width() / static_cast<qreal>(layout.count) : 0;

    const double domain = layout.scale.top;
    // y grows downwards, so values are measured up from the bottom: with a top of 40 and a plot
    // 120 high, 30 lies 90 above it.
    const auto yFor = [&](double v) { return plot.bottom() - std::clamp(v, 0.0, domain) / domain * plot.height(); };
    const auto centre = [&](std::size_t i) { return plot.left() + (static_cast<qreal>(i) + 0.5) * layout.band; };

    for (const double value : layout.scale.ticks) {
        const qreal y = yFor(value);
        const QString label = QString::number(static_cast<qint64>(value));
        layout.values.push_back(
            {value, y, label, QRectF(plot.right() + tick + kLabelGap, y - labelHeight / 2, labelWidth, labelHeight)});
    }

    // At least one pixel wide, but never wider than the band, so neighbouring bars do not overlap:
    // a band of 0.6 gives a bar of 0.6.
    const qreal barWidth = std::min(std::max(layout.band * kTrendBarShare, 1.0), layout.band);
    for (std::size_t i = 0; i < layout.count; ++i) {
        const auto& point = chart.points[i];
        // A day without a count adds neither a bar nor a point, so the line runs on from the day
        // before the gap to the one after it. A count of 0 does add one, on the baseline.
        if (point.count) {
            const qreal y = yFor(static_cast<double>(*point.count));
            if (chart.style == ChartStyle::columns) {
                QColor color = trendBarColor(*point.count, layout.busiest, context);
                if (point.isIncomplete)
                    color = withAlpha(color, 0.4);
                layout.bars.push_back({i, QRectF(centre(i) - barWidth / 2, y, barWidth, plot.bottom() - y), color});
            } else {
                layout.daily.emplace_back(centre(i), y);
            }
        }
        if (chart.showsAverage && hasAverage(point)) {
            layout.average.emplace_back(centre(i), yFor(*point.average));
            // Kept in step with the average points and in rising order; trendChartItems() relies
            // on that order.
            layout.averageIndexes.push_back(i);
        }
        if (chart.isSelected(point.day))
            layout.selected = i;
    }

    if (!chart.compact) {
        // These come last because they read the plot, the band and the legend row set above.
        layout.dates = dateMarks(layout, chart, context, metrics, rect);
        layout.legend = legendKeys(chart, layout.legendRect, context);
    }
    return layout;
}

// Only x matters, so a position above or below the plot still finds its day. With the plot
// starting at 20 and a band of 10, x = 47 gives 2.7 and thus index 2.
std::optional<std::size_t> trendPointAt(const TrendChartLayout& layout, qreal x)
{
    if (layout.count == 0 || !(layout.band > 0))
        return std::nullopt;
    const qreal index = std::floor((x - layout.plot.left()) / layout.band);
    // The range is checked before the conversion, since turning a negative or oversized number
    // into an unsigned index is undefined. The negation also rejects a value that is not a number.
    if (!(index >= 0 && index < static_cast<qreal>(layout.count)))
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

void paintTrendChart(QPainter& painter, const QRectF& rect, const VeskChart& chart, const ViewContext& context)
{
    const TrendChartLayout layout = layoutTrendChart(rect, chart, context);
    const QRectF& plot = layout.plot;
    const SystemColors& system = context.system();
    painter.save();

    // Grid lines go first so that the bars and lines cover them.
    if (layout.valueLines) {
        painter.setPen(QPen(gridColor(context), 1));
        for (const auto& mark : layout.values) {
            const qreal y = onHalfPixel(mark.y);
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right() + kTickLength, y));
        }
        for (const auto& mark : layout.dates) {
            const qreal x = onHalfPixel(mark.x);
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + kTickLength));
        }
    }

    painter.setPen(Qt::NoPen);
    // Bars snap to the pixels of the device being painted; without a device one unit counts as one
    // pixel.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    for (const auto& bar : layout.bars) {
        if (bar.rect.height() > 0)
            painter.fillRect(snappedBar(bar.rect, layout.band, ratio), bar.color);
    }
    // The style needs no check here: the layout filled either the bars or the daily points, and
    // drawLine() skips an empty list.
    QPen daily(layout.dailyColor, kTrendLineWidth);
    daily.setCapStyle(Qt::RoundCap);
    daily.setJoinStyle(Qt::RoundJoin);
    drawLine(painter, layout.daily, daily, true);
    drawLine(painter, layout.average, dashedPen(layout.averageColor, kTrendLineWidth, 4, 3), false);

    if (layout.selected) {
        const qreal x = plot.left() + (static_cast<qreal>(*layout.selected) + 0.5) * layout.band;
        painter.setPen(QPen(withAlpha(system.primary, 0.3), 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }

    painter.setFont(axisFont());
    painter.setPen(system.secondary);
    const int single = Qt::TextSingleLine;
    for (const auto& mark : layout.values)
        painter.drawText(mark.labelRect, Qt::AlignLeft | Qt::AlignVCenter | single, mark.label);
    for (const auto& mark : layout.dates)
        painter.drawText(mark.labelRect, Qt::AlignCenter | single, mark.label);
    if (!layout.title.isEmpty())
        painter.drawText(layout.titleRect, Qt::AlignRight | Qt::AlignVCenter | single, layout.title);

    painter.setFont(legendFont());
    for (const auto& key : layout.legend) {
        // Set again for each key, because drawing a sample can change the pen.
        painter.setPen(system.secondary);
        painter.drawText(key.text, Qt::AlignLeft | Qt::AlignVCenter | single, key.label);
        switch (key.kind) {
        case TrendLegendKey::Kind::shades:
            // Takes its font and pen from the painter, so it relies on the legend font and the
            // secondary colour set above.
            paintShadeScale(painter, key.sample, {false}, context);
            break;
        case TrendLegendKey::Kind::line:
            painter.setPen(Qt::NoPen);
            painter.setBrush(layout.dailyColor);
            painter.drawPath(capsule(key.sample));
            break;
        case TrendLegendKey::Kind::average: {
            const qreal y = key.sample.center().y();
            painter.setPen(dashedPen(layout.averageColor, 2, 4, 3));
            painter.drawLine(QPointF(key.sample.left(), y), QPointF(key.sample.right(), y));
            break;
        }
        case TrendLegendKey::Kind::today:
            painter.setPen(Qt::NoPen);
            // The same 0.4 that fades an unfinished day's bar in the layout, so the sample matches
            // what it explains.
            painter.setBrush(withAlpha(toQColor(context.appearance().accent), 0.4));
            painter.drawPath(roundedRect(key.sample, 2));
            break;
        }
    }
    painter.restore();
}

std::vector<AccessibleItem> trendChartItems(
    const TrendChartLayout& layout, const VeskChart& chart, const ViewContext& context)
{
    std::vector<AccessibleItem> items;
    // Days can be pressed only if the chart carries a selection.
    const bool pressable = chart.selection.has_value();
    const auto band = [&](std::size_t i) {
        return QRectF(layout.plot.left() + static_cast<qreal>(i) * layout.band, layout.plot.top(), layout.band,
            layout.plot.height());
    };
    // Advances only when its entry matches the day, which pairs the two lists in one pass. With
    // averages on days 2 and 3 it waits at 0 until i is 2. A day can give two items, one for its
    // count and one for its average.
    std::size_t next = 0; // into the averages
    for (std::size_t i = 0; i < layout.count; ++i) {
        const auto& point = chart.points[i];
        if (point.count)
            items.push_back({band(i), pointSummary(point, chart.unit, context), pressable});
        if (next < layout.averageIndexes.size() && layout.averageIndexes[next] == i) {
            items.push_back({band(i), averageSummary(point.day, *point.average, chart.unit, context), pressable});
            ++next;
        }
    }
    // The whole legend is read as a single item, with the key names joined by commas.
    if (!layout.legend.empty()) {
        QStringList names;
        for (const auto& key : layout.legend) {
            names << key.label;
            if (key.kind == TrendLegendKey::Kind::shades)
                names << shadeScaleAccessibleName();
        }
        items.push_back({layout.legendRect, names.join(QStringLiteral(", ")), false});
    }
    return items;
}

// Expects the points in rising x. Each pair is joined by a cubic whose slope at a shared point is
// the same on both sides, so the curve has no corners.
QPainterPath monotoneLine(const std::vector<QPointF>& points)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    const std::size_t n = points.size();
    if (n == 1)
        return path;
    // Slopes by Steffen's method: never steeper than twice a neighbouring secant, zero at a turn, so each cubic
    // stays between its two points.
    std::vector<qreal> secant(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const qreal h = points[k + 1].x() - points[k].x();
        // Two points at the same x give a slope of 0 instead of a division by zero.
        secant[k] = h > 0 ? (points[k + 1].y() - points[k].y()) / h : 0;
    }
    std::vector<qreal> slope(n);
    // An end point has only one neighbour and takes that secant, so two points alone give a
    // straight line.
    slope.front() = secant.front();
    slope.back() = secant.back();
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const qreal h0 = points[k].x() - points[k - 1].x();
        const qreal h1 = points[k + 1].x() - points[k].x();
        const qreal s0 = secant[k - 1];
        const qreal s1 = secant[k];
        // Secants of opposite sign mean a peak or a dip, and a zero means a flat stretch. A level
        // slope there keeps the curve from overshooting the point.
        if (s0 * s1 <= 0 || h0 + h1 <= 0) {
            slope[k] = 0;
            continue;
        }
        const qreal p = (s0 * h1 + s1 * h0) / (h0 + h1);
        const qreal sign = s0 > 0 ? 1 : -1;
        // The smallest of the three sizes is doubled and given the common sign. For secants 1 and
        // 10 over equal distances p is 5.5, half of it 2.75, the smallest is 1, and the slope
        // becomes 2.
        slope[k] = sign * std::min({std::abs(s0), std::abs(s1), 0.5 * std::abs(p)}) * 2;
    }
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const QPointF& a = points[k];
        const QPointF& b = points[k + 1];
        // Control points a third of the way along each interval turn the slopes at its two ends
        // into a Bézier curve.
        const qreal third = (b.x() - a.x()) / 3;
        path.cubicTo(
            QPointF(a.x() + third, a.y() + slope[k] * third), QPointF(b.x() - third, b.y() - slope[k + 1] * third), b);
    }
    return path;
}

QString averageSummary(const CalendarDay& day, double average, const QString& unit, const ViewContext& context)
{
    return viewText("%1: average %2 %3")
        .arg(abbreviatedDate(day, context), QString::fromStdString(text::formatDecimal(average, 1, context.locale())),
            unit);
}

} // namespace vesk
