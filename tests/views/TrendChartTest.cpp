/*
 * Checks the trend chart from its pure functions outwards: choosing the value scale, laying out
 * marks and axes, mapping a position to a day and building the smooth line, then the painted
 * image, and last a live widget under mouse and keyboard. layoutTrendChart is the centre of it,
 * turning a rectangle, a VeskChart and a ViewContext into geometry and colours. The painting and
 * widget tests call it with the same inputs as the code under test, to learn where to sample or
 * click. Charts start in trend(), with points from testing::points and averages added by
 * withAverages.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QAccessible>
#include <QTest>

#include "views-tests/ViewsTestSupport.h"
#include "views/DayText.h"
#include "views/Render.h"
#include "views/TrendChart.h"
#include "views/ViewWidgets.h"

namespace vesk {
namespace {

using testing::day;
using Counts = std::vector<std::optional<std::int64_t>>;
using Kind = TrendLegendKey::Kind;

VeskChart trend(std::vector<DashboardSnapshot::Point> points, ChartStyle style = ChartStyle::columns)
{
    VeskChart chart;
    chart.points = std::move(points);
    chart.style = style;
    chart.unit = QStringLiteral("contributions");
    chart.averageLabel = QStringLiteral("7-day average");
    return chart;
}

std::vector<DashboardSnapshot::Point> withAverages(
    std::vector<DashboardSnapshot::Point> points, const std::vector<std::optional<double>>& averages)
{
    // Stops at the shorter of the two lists, and points past the averages keep what they had. An
    // empty list therefore changes nothing, which the chart without averages in MarksByCase relies
    // on.
    for (std::size_t i = 0; i < points.size() && i < averages.size(); ++i)
        points[i].average = averages[i];
    return points;
}

const QRectF kRect(0, 0, 600, 240);

TEST(TrendChart, ScaleStartsAtZeroWithWholeNiceSteps)
{
    // The first number of the expected scale is the top of the domain and equals the last value in
    // its list. desired is the most values the axis may carry, not a number it has to reach.
    struct Case {
        double largest;
        int desired;
        TrendScale scale;
    };
    // The expected steps are 1, 2 or 5 times a power of ten, the smallest that covers the largest
    // value without exceeding the desired count. For 5 in 5, steps of 1 would need six values (0
    // to 5), so the step is 2 and the top 6. For 14 in 3, steps of 5 need four values, so the step
    // is 10 and the top 20. NaN has its own row because every ordering comparison with it is
    // false, so a check for largest <= 0 alone would let it through.
    const std::vector<Case> cases {
        {0, 5, {1, {0, 1}}}, // all zero or no points: 0 to 1
        {-3, 5, {1, {0, 1}}},
        {std::nan(""), 5, {1, {0, 1}}},
        {1, 5, {1, {0, 1}}},
        {3, 5, {3, {0, 1, 2, 3}}},
        {4, 5, {4, {0, 1, 2, 3, 4}}},
        {5, 5, {6, {0, 2, 4, 6}}},
        {2.4, 5, {3, {0, 1, 2, 3}}}, // an average above the counts
        {14, 5, {15, {0, 5, 10, 15}}},
        {100, 5, {100, {0, 50, 100}}},
        {1234, 5, {1500, {0, 500, 1000, 1500}}},
        {14, 3, {20, {0, 10, 20}}}, // compact
        {3, 3, {4, {0, 2, 4}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trendScale(c.largest, c.desired), c.scale) << c.largest << " in " << c.desired;
}

TEST(TrendChart, DaysAreEqualBandsByIndexAcrossAClockChange)
{
    // Berlin's 30 March 2025 has 23 hours and 26 October 25: each is one band like any other.
    for (const CalendarDay first : {day(2025, 3, 25), day(2025, 10, 21)}) {
        // Ten days from either start include the change of clocks in the Berlin zone of the test
        // context. Bands measured in elapsed time would come out uneven. The parentheses in
        // Counts(10, 4) matter: they make ten counts of 4, where braces would make the two counts
        // 10 and 4.
        const VeskChart chart = trend(testing::points(first, Counts(10, 4)));
        const auto layout = layoutTrendChart(kRect, chart, testing::context());
        ASSERT_EQ(layout.bars.size(), 10U);
        const qreal band = layout.plot.width() / 10;
        EXPECT_DOUBLE_EQ(layout.band, band);
        for (std::size_t i = 0; i < 10; ++i) {
            // Day i is centred half a band into its own slot: with a band of 50, day 0 is at 25
            // and day 3 at 175 from the plot's left edge.
            EXPECT_NEAR(layout.bars[i].rect.center().x(), layout.plot.left() + (i + 0.5) * band, 1e-9);
            EXPECT_NEAR(layout.bars[i].rect.width(), band * kTrendBarShare, 1e-9);
        }
    }
}

TEST(TrendChart, MarksByCase)
{
    struct Case {
        const char* what;
        VeskChart chart;
        std::size_t bars;
        std::size_t daily;
        std::size_t average;
        std::vector<Kind> legend;
    };
    // Five days, of which the second has no count. The zero on the fourth is a count like any
    // other, so four daily marks are expected. Four days have an average too, but not the same
    // four: the first lacks one and the second has one.
    const auto mixed = testing::points(day(2025, 3, 1), {2, std::nullopt, 5, 0, 7}, true);
    const auto averaged = withAverages(mixed, {std::nullopt, 2.5, 3.0, 4.0, 3.5});
    const auto noAverages = withAverages(mixed, {});
    // Takes the chart by value and returns the changed copy, so that each row of the table owns
    // its chart and the rows cannot affect one another.
    const auto with = [](VeskChart chart, bool showsAverage, bool compact = false) {
        chart.showsAverage = showsAverage;
        chart.compact = compact;
        return chart;
    };
    const std::vector<Case> cases {
        {"columns: a bar per counted day, today's key", trend(mixed), 4, 0, 0, {Kind::shades, Kind::today}},
        {"line: a point per counted day, no today key", trend(mixed, ChartStyle::line), 0, 4, 0, {Kind::line}},
        // A day without a count but with an average gets only the average mark.
        {"columns with the average", with(trend(averaged), true), 4, 0, 4, {Kind::shades, Kind::average, Kind::today}},
        {"averages present but not asked for", with(trend(averaged), false), 4, 0, 0, {Kind::shades, Kind::today}},
        {"asked for but no point has one", with(trend(noAverages), true), 4, 0, 0, {Kind::shades, Kind::today}},
        {"compact: no legend", with(trend(averaged, ChartStyle::line), true, true), 0, 4, 4, {}},
        {"no points: the daily key alone", trend({}), 0, 0, 0, {Kind::shades}},
        {"no points, line", with(trend({}, ChartStyle::line), true), 0, 0, 0, {Kind::line}},
    };
    // The row's description is attached to each check, since the line number of a failure is the
    // same for every row.
    for (const auto& c : cases) {
        const auto layout = layoutTrendChart(kRect, c.chart, testing::context());
        EXPECT_EQ(layout.bars.size(), c.bars) << c.what;
        EXPECT_EQ(layout.daily.size(), c.daily) << c.what;
        EXPECT_EQ(layout.average.size(), c.average) << c.what;
        std::vector<Kind> legend;
        for (const auto& key : layout.legend)
            legend.push_back(key.kind);
        EXPECT_EQ(legend, c.legend) << c.what;
    }
}

TEST(TrendChart, BarColoursHeightsAndTheAverageColourInEveryMode)
{
    // The averages stay below the largest count, so 10 alone sets the scale. The first bar is a
    // zero: it keeps its place in the list, with no height and the empty colour. The last day is
    // today, with the same count as the second, so the two differ in opacity but not in shade.
    const auto points = testing::points(day(2025, 3, 1), {0, 10, 5, 10}, true);
    VeskChart chart = trend(withAverages(points, {1.0, 2.0, 3.0, 4.0}));
    chart.showsAverage = true;
    const ViewContext context = testing::context();
    auto layout = layoutTrendChart(kRect, chart, context);
    ASSERT_EQ(layout.bars.size(), 4U);
    EXPECT_EQ(layout.bars[0].rect.height(), 0);
    EXPECT_EQ(layout.bars[0].color, context.colors().empty());
    EXPECT_EQ(layout.bars[1].color, *context.colors().fill(10, 10));
    EXPECT_NEAR(layout.bars[1].rect.top(), layout.plot.top(), 1e-9); // 10 is the domain's top
    // 5 on a domain of 0 to 10 fills half the plot's height.
    EXPECT_NEAR(layout.bars[2].rect.height(), layout.plot.height() / 2, 1e-9);
    QColor today = *context.colors().fill(10, 10);
    today.setAlphaF(0.4F);
    EXPECT_TRUE(testing::near(layout.bars[3].color, today, 1));
    EXPECT_EQ(layout.averageColor, toQColor(context.appearance().trend));
    EXPECT_EQ(layout.dailyColor, toQColor(context.appearance().accent));

    // Tinted rendering: white marks without shading, the average keeps the trend colour.
    for (const auto mode : {RenderingMode::accented, RenderingMode::vibrant}) {
        const ViewContext tinted = testing::context(true, mode);
        layout = layoutTrendChart(kRect, chart, tinted);
        EXPECT_EQ(layout.bars[0].color, QColor(Qt::white));
        EXPECT_EQ(layout.bars[1].color, QColor(Qt::white));
        // Exact equality works here because QColor keeps alpha in 16 bits and 0.4 × 65535 is
        // exactly 26214, so nothing is lost in storing it.
        EXPECT_EQ(layout.bars[3].color.alphaF(), 0.4F);
        EXPECT_EQ(layout.dailyColor, QColor(Qt::white));
        EXPECT_EQ(layout.averageColor, toQColor(tinted.appearance().trend));
    }
}

TEST(TrendChart, AxesFullAndCompact)
{
    // The largest count, 14, gives a different scale in each mode: 0 to 15 in steps of 5 on the
    // full chart, and 0 to 20 in steps of 10 on the compact one, which wants fewer values.
    const auto points = testing::points(day(2025, 3, 1), {3, 14, 6}, true);
    VeskChart chart = trend(points);
    auto layout = layoutTrendChart(kRect, chart, testing::context());
    std::vector<QString> labels;
    for (const auto& mark : layout.values)
        labels.push_back(mark.label);
    EXPECT_EQ(labels, (std::vector<QString> {"0", "5", "10", "15"}));
    EXPECT_TRUE(layout.valueLines);
    EXPECT_EQ(layout.title, QStringLiteral("contributions"));
    EXPECT_NEAR(layout.titleRect.right(), kRect.right(), 1e-9); // the y axis is on the trailing side
    EXPECT_GT(layout.values.front().labelRect.left(), layout.plot.right());
    // Values run from the bottom up while y grows downwards, so the first mark, 0, has the largest
    // y.
    EXPECT_NEAR(layout.values.front().y, layout.plot.bottom(), 1e-9);
    EXPECT_NEAR(layout.values.back().y, layout.plot.top(), 1e-9);
    EXPECT_LT(layout.legendRect.top(), kRect.bottom());
    EXPECT_GT(layout.legendRect.top(), layout.plot.bottom());

    chart.compact = true;
    layout = layoutTrendChart(kRect, chart, testing::context());
    labels.clear();
    for (const auto& mark : layout.values)
        labels.push_back(mark.label);
    EXPECT_EQ(labels, (std::vector<QString> {"0", "10", "20"}));
    // The compact chart drops the value lines, title, dates and legend, and keeps only the value
    // labels.
    EXPECT_FALSE(layout.valueLines);
    EXPECT_TRUE(layout.title.isEmpty());
    EXPECT_TRUE(layout.dates.empty());
    EXPECT_TRUE(layout.legend.empty());
    // Value labels stay inside the rectangle, half a line from its ends.
    EXPECT_GE(layout.values.back().labelRect.top(), kRect.top() - 1e-9);
    EXPECT_LE(layout.values.front().labelRect.bottom(), kRect.bottom() + 1e-9);
}

TEST(TrendChart, DateAxisMarksWeeksForShortRangesAndMonthsForLongOnes)
{
    ViewContext context = testing::context();
    // 30 days from Saturday 1 March 2025: the Sundays 2, 9, 16, 23 and 30 March.
    auto layout = layoutTrendChart(kRect, trend(testing::points(day(2025, 3, 1), Counts(30, 1))), context);
    std::vector<QString> labels;
    for (const auto& mark : layout.dates)
        labels.push_back(mark.label);
    EXPECT_EQ(labels, (std::vector<QString> {"Mar 2", "Mar 9", "Mar 16", "Mar 23", "Mar 30"}));
    // Weeks from Monday move the marks with them.
    context.firstWeekday = 2;
    layout = layoutTrendChart(kRect, trend(testing::points(day(2025, 3, 1), Counts(30, 1))), context);
    EXPECT_EQ(layout.dates.front().label, QStringLiteral("Mar 3"));

    // A year: firsts of months, thinned until the labels keep apart, all inside the rectangle.
    for (const qreal width : {760.0, 300.0}) {
        const QRectF rect(0, 0, width, 240);
        // The 365 days run from 26 March 2024 to 25 March 2025 and hold twelve firsts of a month,
        // April to March. The wide chart has room for all twelve; the narrow one has to leave some
        // out, but still begins with April.
        layout = layoutTrendChart(rect, trend(testing::points(day(2024, 3, 26), Counts(365, 1))), testing::context());
        // At least two marks are needed for the comparison of neighbouring labels below to test
        // anything.
        ASSERT_GE(layout.dates.size(), 2U);
        EXPECT_EQ(layout.dates.front().label, QStringLiteral("Apr"));
        for (std::size_t k = 0; k < layout.dates.size(); ++k) {
            EXPECT_GE(layout.dates[k].labelRect.left(), rect.left() - 1e-9);
            EXPECT_LE(layout.dates[k].labelRect.right(), rect.right() + 1e-9);
            if (k > 0) {
                EXPECT_LT(layout.dates[k - 1].labelRect.right(), layout.dates[k].labelRect.left()) << width;
            }
        }
        if (width < 400)
            EXPECT_LT(layout.dates.size(), 12U);
        else
            EXPECT_EQ(layout.dates.size(), 12U);
    }
}

TEST(TrendChart, HitTestingMapsAHorizontalPositionToItsBand)
{
    const VeskChart chart = trend(testing::points(day(2025, 3, 1), {1, std::nullopt, 3, 4}));
    const auto layout = layoutTrendChart(kRect, chart, testing::context());
    const auto centre = [&](std::size_t i) { return layout.plot.left() + (i + 0.5) * layout.band; };
    EXPECT_EQ(trendPointAt(layout, centre(0)), 0U);
    EXPECT_EQ(trendPointAt(layout, centre(1)), 1U); // a day without a count is still a day
    // Just past the boundary between the second and third bands, where the later day takes over.
    EXPECT_EQ(trendPointAt(layout, layout.plot.left() + 2 * layout.band + 0.01), 2U);
    EXPECT_EQ(trendPointAt(layout, layout.plot.left() - 0.5), std::nullopt);
    EXPECT_EQ(trendPointAt(layout, layout.plot.right() + 1), std::nullopt); // over the value labels
    // Without points there are no bands to divide the plot into, so no position belongs to a day.
    EXPECT_EQ(trendPointAt(layoutTrendChart(kRect, trend({}), testing::context()), 10), std::nullopt);
}

TEST(TrendChart, SelectionRuleOnlyForASelectionAmongThePoints)
{
    VeskChart chart = trend(testing::points(day(2025, 3, 1), {1, 2, 3}));
    EXPECT_FALSE(layoutTrendChart(kRect, chart, testing::context()).selected);
    // A selection can be present without a day, meaning that nothing is picked yet. It draws no
    // rule, just like a chart with no selection at all.
    chart.selection = ChartSelection {};
    EXPECT_FALSE(layoutTrendChart(kRect, chart, testing::context()).selected);
    chart.selection->day = day(2025, 3, 2);
    EXPECT_EQ(layoutTrendChart(kRect, chart, testing::context()).selected, 1U);
    // 2 February has the same day of the month as a point in the chart but is not among them, so a
    // match on the day number alone would be caught.
    chart.selection->day = day(2025, 2, 2);
    EXPECT_FALSE(layoutTrendChart(kRect, chart, testing::context()).selected);
}

TEST(TrendChart, TheSmoothLineNeverOvershootsItsPoints)
{
    // A spike between flat runs, with a missing day (a wider step) on one side.
    const std::vector<QPointF> points {{0, 100}, {10, 100}, {20, 20}, {40, 100}, {50, 100}, {60, 60}};
    const QPainterPath path = monotoneLine(points);
    // boundingRect covers the curve itself; controlPointRect would include control points that the
    // line never reaches. As y grows downwards, top is the spike at 20 and bottom the flat run at
    // 100.
    const QRectF bounds = path.boundingRect();
    EXPECT_GE(bounds.top(), 20 - 1e-6);
    EXPECT_LE(bounds.bottom(), 100 + 1e-6);
    for (const auto& p : points) {
        bool passes = false;
        // A cubic segment is stored as three elements, two control points and then its end, so the
        // points are not found at matching indexes and the whole path is searched.
        for (int i = 0; i < path.elementCount(); ++i)
            passes = passes || QPointF(path.elementAt(i)) == p;
        EXPECT_TRUE(passes);
    }
    // Between two equal neighbours the line is flat: nothing dips below a zero run.
    const QPainterPath flat = monotoneLine({{0, 50}, {10, 50}, {20, 10}});
    EXPECT_LE(flat.boundingRect().bottom(), 50 + 1e-6);
    EXPECT_TRUE(monotoneLine({}).isEmpty());
    // One point leaves only a move in the path. QPainterPath counts that as empty as well, so the
    // number of elements is checked to tell it from a path without points.
    EXPECT_EQ(monotoneLine({{3, 4}}).elementCount(), 1);
}

TEST(TrendChart, SummariesOfADaysAverage)
{
    ViewContext context = testing::context();
    // One decimal is shown even for whole numbers, so 2 reads 2.0, and the en_US locale of the
    // test context groups the thousands.
    EXPECT_EQ(averageSummary(day(2025, 3, 5), 3.44, QStringLiteral("contributions"), context),
        QStringLiteral("Mar 5, 2025: average 3.4 contributions"));
    EXPECT_EQ(averageSummary(day(2025, 3, 5), 1234.56, QStringLiteral("PRs opened"), context),
        QStringLiteral("Mar 5, 2025: average 1,234.6 PRs opened"));
    EXPECT_EQ(averageSummary(day(2025, 3, 5), 2, QStringLiteral("PRs opened"), context),
        QStringLiteral("Mar 5, 2025: average 2.0 PRs opened"));

    // Each mark is one element: the count's summary and the average's, sharing the day's band.
    VeskChart chart = trend(withAverages(testing::points(day(2025, 3, 5), {3, std::nullopt}), {2.5, 1.25}));
    chart.showsAverage = true;
    const auto items = trendChartItems(layoutTrendChart(kRect, chart, context), chart, context);
    // Day one has a count and an average, day two only an average, and the legend comes last as a
    // single item: 2 + 1 + 1 = 4.
    ASSERT_EQ(items.size(), 4U);
    EXPECT_EQ(items[0].name, QStringLiteral("Mar 5, 2025: 3 contributions"));
    EXPECT_EQ(items[1].name, QStringLiteral("Mar 5, 2025: average 2.5 contributions"));
    // 1.25 is exact in binary, so this is a true tie and the rounding rule decides. A value such
    // as 1.15 could not show that, as it is not stored exactly.
    EXPECT_EQ(items[2].name, QStringLiteral("Mar 6, 2025: average 1.2 contributions")); // halves to even
    EXPECT_EQ(items[3].name, QStringLiteral("Daily, Shades run from less to more activity, 7-day average"));
    EXPECT_EQ(items[0].rect, items[1].rect);
    EXPECT_FALSE(items[0].pressable);
}

TEST(TrendChart, RenderedColumnsAndLine)
{
    Counts counts;
    std::vector<std::optional<double>> averages;
    for (int i = 0; i < 30; ++i) {
        // The counts run through 0 to 10 in a scattered order, with no count on day 11. The
        // explicit optional gives both branches of the conditional a common type. The first six
        // averages are missing, and the rest lie between 1 and 5, below the largest count.
        counts.push_back(i == 11 ? std::nullopt : std::optional<std::int64_t>((i * 7) % 11));
        averages.push_back(i < 6 ? std::nullopt : std::optional<double>(3 + std::sin(i / 3.0) * 2));
    }
    const auto points = withAverages(testing::points(day(2025, 3, 1), counts, true), averages);
    for (const auto style : {ChartStyle::columns, ChartStyle::line}) {
        for (const bool compact : {false, true}) {
            VeskChart chart = trend(points, style);
            chart.showsAverage = !compact;
            chart.compact = compact;
            chart.selection = ChartSelection {day(2025, 3, 10)};
            for (const bool dark : {false, true}) {
                const ViewContext context = testing::context(dark);
                const QColor background = toQColor(context.appearance().background);
                const QSizeF size = compact ? QSizeF(332, 150) : QSizeF(600, 240);
                const QImage image = renderImage(size, 2, paintVeskChart, chart, context, background);
                testing::writeArtifact(image,
                    QStringLiteral("trend-%1%2-%3-x2")
                        .arg(style == ChartStyle::columns ? "columns" : "line", compact ? "-compact" : "",
                            dark ? "dark" : "light"));
                // Laid out with the rectangle and chart that were painted, since the sample
                // positions are only right if both agree.
                const auto layout = layoutTrendChart(QRectF(QPointF(0, 0), size), chart, context);
                if (style == ChartStyle::columns) {
                    // The busiest bar in its shade, today's at 0.4 over the background.
                    const auto& busiest = layout.bars[1]; // 7 of 10
                    // This day comes before the first average, so the average line does not cross
                    // the sampled spot.
                    const QPointF inside = busiest.rect.center();
                    EXPECT_TRUE(testing::near(testing::pixelAt(image, inside.x(), inside.y()), busiest.color));
                    // Off the date mark's grid line at the band's centre, under the bar's top.
                    const auto& today = layout.bars.back();
                    EXPECT_TRUE(testing::near(
                        testing::pixelAt(image, today.rect.center().x() + layout.band / 4, today.rect.top() + 1.5),
                        testing::over(today.color, background)));
                }
                // The selection rule, primary at 0.3, above the marks.
                const qreal x = layout.plot.left() + (9 + 0.5) * layout.band;
                QColor rule = context.system().primary;
                rule.setAlphaF(0.3F);
                EXPECT_TRUE(testing::near(
                    testing::pixelAt(image, x, layout.plot.top() + 1), testing::over(rule, background), 40));
            }
        }
    }
    // The accented and the empty chart are only painted and saved for viewing; their pixels are
    // not compared.
    const ViewContext tinted = testing::context(true, RenderingMode::accented);
    VeskChart chart = trend(points);
    chart.showsAverage = true;
    testing::writeArtifact(renderImage(QSizeF(600, 240), 2, paintVeskChart, chart, tinted, QColor(0x20, 0x30, 0x60)),
        QStringLiteral("trend-columns-accented-x2"));
    testing::writeArtifact(renderImage(QSizeF(600, 240), 2, paintVeskChart, trend({}), testing::context(),
                               toQColor(testing::context().appearance().background)),
        QStringLiteral("trend-empty-light-x2"));
}

TEST(TrendChart, ViewSelectsTheClickedBandAnywhereOverTheChart)
{
    VeskChart chart = trend(testing::points(day(2025, 3, 1), {1, std::nullopt, 3, 4, 5}));
    chart.selection = ChartSelection {};
    VeskChartView view(chart);
    // Resize before computing the layout, because the bands come from the widget's rectangle. The
    // recorder must be connected before the first click, or that selection would be missing from
    // the list.
    view.resize(400, 200);
    view.show();
    const auto picked = testing::pickedDays(view);
    const auto layout = layoutTrendChart(QRectF(view.rect()), view.data(), view.context());
    const auto centre = [&](std::size_t i) { return static_cast<int>(layout.plot.left() + (i + 0.5) * layout.band); };

    // This day has no count, yet clicking its band selects it.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(centre(1), static_cast<int>(layout.plot.center().y())));
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 2));
    // Below the plot, over the legend: the band still decides.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(centre(3), view.height() - 3));
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 4));
    // Over the value labels, right of every band: nothing changes.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.width() - 2, 20));
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 4));
    // Two of the three clicks reported a day; the one over the value labels must stay silent. This
    // is checked before the key press, so it covers the mouse alone.
    ASSERT_EQ(picked->size(), 2U);
    // Left moves the selection one day back, from 4 to 3 March.
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 3));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    // The chart carries a selection here, and its first mark is offered as a button, whereas the
    // items of the chart without one in SummariesOfADaysAverage are not pressable.
    EXPECT_EQ(accessible->child(0)->role(), QAccessible::Button);
}

} // namespace
} // namespace vesk
