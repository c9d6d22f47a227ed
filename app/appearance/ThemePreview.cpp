/*
 * Draws fixed sample data as day tiles, a chart and a quota meter, so that a theme can be judged
 * on real views. layout() turns a width into rectangles for both the size hints and paintEvent,
 * which keeps the requested height and the drawn parts in step. The sample series are built once
 * by previewSeries and then shared, while the colours are fetched from the widget's view context
 * at each paint.
 */
#include "app/appearance/ThemePreview.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>

#include "views/DayTile.h"
#include "views/QuotaMeter.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"
#include "views/VeskChart.h"

namespace vesk {

namespace {

// Dereferenced without a check, so the constant has to stay a valid date.
const CalendarDay kSampleStart = *CalendarDay::make(2026, 1, 4);
constexpr std::size_t kAverageDays = 7;

QFont titleFont()
{
    return viewFont(TextStyle::caption, QFont::DemiBold);
}

} // namespace

std::vector<DashboardSnapshot::Point> previewSeries(const std::vector<std::int64_t>& counts, bool averages)
{
    std::vector<DashboardSnapshot::Point> points;
    points.reserve(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        DashboardSnapshot::Point point {kSampleStart.adding(static_cast<std::int64_t>(i)), counts[i], {}, false};
        if (averages) {
            // First index of a window of at most seven days ending at i: i = 3 gives 0, i = 9
            // gives 3. Comparing before subtracting keeps the unsigned value from wrapping below
            // zero.
            const std::size_t first = i + 1 > kAverageDays ? i + 1 - kAverageDays : 0;
            double sum = 0;
            for (std::size_t j = first; j <= i; ++j)
                sum += static_cast<double>(counts[j]);
            // Divides by the days really in the window: the third day of the chart sample gets (2
            // + 4 + 1) / 3, about 2.33.
            point.average = sum / static_cast<double>(i - first + 1);
        }
        points.push_back(point);
    }
    return points;
}

const std::vector<DashboardSnapshot::Point>& previewTileSample()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const auto sample = previewSeries({0, 1, 2, 3, 4, 5, 6}, false);
    return sample;
}

const std::vector<DashboardSnapshot::Point>& previewChartSample()
{
    static const auto sample = previewSeries({2, 4, 1, 0, 6, 8, 3, 5, 7, 2, 9, 4, 6, 10, 3, 7, 5, 8, 11, 6, 4}, true);
    return sample;
}

ThemePreview::ThemePreview(QString title, QWidget* parent)
    : QWidget(parent)
    , title_(std::move(title))
{
    setAccessibleName(title_ + tr(" preview with sample data"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ThemePreview::Layout ThemePreview::layout(int width) const
{
    Layout layout;
    // A card narrower than its two margins gets empty parts instead of negative widths.
    const qreal inner = std::max(0, width - 2 * kMargin);
    qreal y = kMargin;
    const int titleHeight = QFontMetrics(titleFont()).height();
    layout.title = QRectF(kMargin, y, inner, titleHeight);
    y += titleHeight + kSpacing;
    const auto count = static_cast<qreal>(previewTileSample().size());
    // The tiles share what the gaps between them leave: a width of 200 gives an inner width of 180
    // and tiles of (180 - 18) / 7, about 23.1.
    const qreal tileWidth = std::max<qreal>(0, (inner - kTileSpacing * (count - 1)) / count);
    for (std::size_t i = 0; i < previewTileSample().size(); ++i)
        layout.tiles.emplace_back(
            kMargin + static_cast<qreal>(i) * (tileWidth + kTileSpacing), y, tileWidth, kTileHeight);
    y += kTileHeight + kSpacing;
    layout.chart = QRectF(kMargin, y, inner, kChartHeight);
    y += kChartHeight + kSpacing;
    layout.meter = QRectF(kMargin, y, inner, kMeterHeight);
    y += kMeterHeight + kMargin;
    layout.height = static_cast<int>(std::ceil(y));
    return layout;
}

QSize ThemePreview::sizeHint() const
{
    // The height is the title line's plus 128 at any width, so the fixed vertical size policy
    // still fits when the card is stretched.
    return {200, layout(200).height};
}

QSize ThemePreview::minimumSizeHint() const
{
    return {120, layout(120).height};
}

void ThemePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewContext context = viewContext(*this);
    const Layout parts = layout(width());

    painter.setFont(titleFont());
    painter.setPen(context.system().secondary);
    painter.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter, title_);

    const auto& tiles = previewTileSample();
    // The largest count in the tile sample; it has to follow if that sample changes.
    const std::int64_t busiest = 6;
    // Indexing parts.tiles is in range because layout() makes one rectangle per entry of the same
    // sample.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        paintDayTile(painter, parts.tiles[i], DayTile {tiles[i], busiest, TextStyle::caption2}, context);

    VeskChart chart;
    chart.points = previewChartSample();
    chart.style = ChartStyle::columns;
    chart.unit = tr("contributions");
    chart.showsAverage = true;
    chart.averageLabel = tr("Average");
    chart.compact = true;
    paintVeskChart(painter, parts.chart, chart, context);

    paintQuotaMeter(painter, parts.meter, QuotaMeter {3, 5, kMeterHeight}, context);
}

} // namespace vesk
