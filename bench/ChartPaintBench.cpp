// Painting the year's heatmap and the year's columns chart at the dashboard's size, beside a bare fill of the same
// rectangles (the cells, the bars) in one colour on the same image.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "views/HeatmapGrid.h"
#include "views/TrendChart.h"

using namespace vesk;

namespace {

// In logical units: canvas() repeats 760 by 280 by hand, so a change of size has to be made in
// both places.
const QRectF kDashboard(0, 0, 760, 280);

// Builds the application on the first call and returns the same one afterwards. QGuiApplication
// keeps references to argc and argv, so both are static and outlive this call, and the object is
// never deleted.
QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "ChartPaintBench";
    static char* argv[] = {name, nullptr};
    // The platform is chosen in the constructor, so the variable has to be set before it; the last
    // argument, 1, replaces a value already in the environment.
    static QGuiApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

ViewContext context()
{
    ViewContext c;
    c.localeID = "en_US";
    c.zone = *TimeZone::named("Europe/Berlin");
    return c;
}

VeskChart year(ChartStyle style)
{
    VeskChart chart;
    chart.style = style;
    chart.unit = QStringLiteral("contributions");
    chart.showsAverage = style != ChartStyle::grid;
    chart.averageLabel = QStringLiteral("30-day average");
    chart.selection = ChartSelection {};
    const CalendarDay first = *CalendarDay::make(2024, 3, 26);
    for (int i = 0; i < 365; ++i) {
        // Days 5, 42, 79 and so on have no count. The others run from 0 to 8: day 1 gives 13 % 17
        // % 9 = 4. The average starts at day 29, the first with 30 days up to and including it.
        const auto count = i % 37 == 5 ? std::nullopt : std::optional<std::int64_t>((i * 13) % 17 % 9);
        chart.points.push_back({first.adding(i), count, i < 29 ? std::nullopt : std::optional<double>(3.5), i == 364});
    }
    // Day 200 has a count, 2600 % 17 % 9 = 7, so the selection falls on a day with data.
    chart.selection->day = first.adding(200);
    return chart;
}

QImage canvas()
{
    // 1520 by 560 pixels; the ratio of 2 keeps the painter's coordinates at 760 by 280.
    QImage image(QSize(760, 280) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

void paintChart(benchmark::State& state, ChartStyle style)
{
    application();
    const VeskChart chart = year(style);
    const ViewContext c = context();
    QImage image = canvas();
    for (auto _ : state) {
        // Clearing is timed here and in fillRects alike, so it weighs on both sides of the
        // comparison.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        paintVeskChart(painter, kDashboard, chart, c);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The caller works out the rectangles beforehand, so no layout is timed here.
void fillRects(benchmark::State& state, const std::vector<QRectF>& rects)
{
    QImage image = canvas();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing);
        for (const auto& rect : rects)
            painter.fillRect(rect, QColor(0x40, 0x80, 0xC0));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_HeatmapYear(benchmark::State& state)
{
    paintChart(state, ChartStyle::grid);
}

void BM_HeatmapBareFill(benchmark::State& state)
{
    application();
    const VeskChart chart = year(ChartStyle::grid);
    const auto layout = layoutHeatmap(kDashboard, chart, context());
    std::vector<QRectF> cells;
    for (std::size_t i = 0; i < layout.placement.cells.size(); ++i) {
        // Cells are numbered down columns of seven, so cell 15 is column 2, row 1; slots without a
        // day are left out.
        if (layout.columns[i / 7][i % 7])
            cells.push_back(layout.placement.cells[i]);
    }
    fillRects(state, cells);
}

void BM_ColumnsYear(benchmark::State& state)
{
    paintChart(state, ChartStyle::columns);
}

void BM_ColumnsBareFill(benchmark::State& state)
{
    application();
    const auto layout = layoutTrendChart(kDashboard, year(ChartStyle::columns), context());
    std::vector<QRectF> bars;
    for (const auto& bar : layout.bars)
        bars.push_back(bar.rect);
    fillRects(state, bars);
}

} // namespace

// Benchmarks run in the order registered, which puts each bare fill just before its chart.
BENCHMARK(BM_HeatmapBareFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeatmapYear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColumnsBareFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColumnsYear)->Unit(benchmark::kMicrosecond);
