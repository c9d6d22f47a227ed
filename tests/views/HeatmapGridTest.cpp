/*
 * Checks the calendar heatmap from plain arithmetic up to the live widget. The first tests turn
 * day series into columns, month labels and rectangles; later ones paint the chart and probe
 * pixels, then drive VeskChartView with clicks, arrow keys and accessibility actions. A point is
 * known by its index in the series and a cell by column * 7 + row; the two differ by the empty
 * slots before the first day. Widget tests find their click targets by running the same layout
 * over the view's own rect, data and context.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include "views-tests/ViewsTestSupport.h"
#include "views/HeatmapGrid.h"
#include "views/Render.h"
#include "views/ViewWidgets.h"

namespace vesk {
namespace {

using testing::day;
using Counts = std::vector<std::optional<std::int64_t>>;

// The unit reappears in the caption and the accessible names compared below. The selection decides
// whether a view lets days be picked: nullopt makes it read-only, while ChartSelection {} makes it
// selectable.
VeskChart heatmap(std::vector<DashboardSnapshot::Point> points, std::optional<ChartSelection> selection = std::nullopt)
{
    VeskChart chart;
    chart.points = std::move(points);
    chart.style = ChartStyle::grid;
    chart.unit = QStringLiteral("contributions");
    chart.selection = selection;
    return chart;
}

std::vector<DashboardSnapshot::Point> days(const CalendarDay& first, std::size_t count, std::int64_t value = 1)
{
    // The parentheses ask for count copies of value; braces would list two elements instead.
    return testing::points(first, Counts(count, value));
}

// Flattens the columns into one run of slots and expects index slot - leading in each, or nothing
// outside the series. From Wednesday 5 March, slots 0 to 2 are empty, slot 3 holds index 0, slot
// 92 holds index 89, and slots 93 to 97 are empty again.
TEST(HeatmapGrid, DaysArePlacedByTheirWeekdayFromSunday)
{
    struct Case {
        const char* what;
        CalendarDay first;
        std::size_t count;
        std::size_t leading; // empty slots before the first day
        std::size_t columns;
    };
    // 2025-03-02 is a Sunday, 2025-03-08 a Saturday, 2025-03-05 a Wednesday.
    const std::vector<Case> cases {
        {"a Sunday starts without empty slots", day(2025, 3, 2), 7, 0, 1},
        {"a Saturday stands alone in row 6", day(2025, 3, 8), 1, 6, 1},
        {"90 days from a Wednesday: 3 + 90 + 5 slots", day(2025, 3, 5), 90, 3, 14},
        {"365 days", day(2024, 3, 25), 365, 1, 53},
        {"no points, no columns", day(2025, 3, 2), 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto columns = heatmapColumns(days(c.first, c.count));
        // 365 days from Monday 25 March 2024 need 1 + 365 = 366 slots, which round up to 53
        // columns of 7.
        ASSERT_EQ(columns.size(), c.columns) << c.what;
        std::size_t slot = 0;
        for (const auto& column : columns) {
            for (const auto& index : column) {
                if (slot < c.leading || slot >= c.leading + c.count)
                    EXPECT_FALSE(index) << c.what << " slot " << slot;
                else
                    EXPECT_EQ(index, slot - c.leading) << c.what << " slot " << slot;
                ++slot;
            }
        }
    }
}

TEST(HeatmapGrid, RowsFollowTheUtcWeekdayWhateverTheZone)
{
    // Far east of UTC the local start of 2 March is still 1 March in UTC; the row is the date's own weekday.
    ViewContext context = testing::context();
    // This zone is 14 hours ahead of UTC, so midnight of Sunday 2 March there is 10:00 on Saturday
    // in UTC. A weekday taken from that instant would put the first day in row 6 instead of row 0.
    context.zone = *TimeZone::named("Pacific/Kiritimati");
    const auto layout = layoutHeatmap(QRectF(0, 0, 400, 200), heatmap(days(day(2025, 3, 2), 10)), context);
    ASSERT_EQ(layout.columns.size(), 2U);
    EXPECT_EQ(layout.columns[0][0], 0U);
    EXPECT_EQ(layout.columns[1][2], 9U);
}

// A label is the date whose month the column shows. Column 0 is named by its first day, a later
// column by its first day in a month not yet named, and column 0's label gives way when the next
// one is one or two columns away. The cases cover distances 1, 2 and 4, not 3.
TEST(HeatmapGrid, MonthLabels)
{
    struct Case {
        const char* what;
        CalendarDay first;
        std::size_t count;
        std::vector<std::optional<CalendarDay>> labels;
    };
    const std::optional<CalendarDay> none;
    const std::vector<Case> cases {
        // Columns from Sunday 2 March; column 4 (30 March - 5 April) is named by its first April day.
        {"a month's first week and the first new-month day of a mixed column", day(2025, 3, 2), 42,
            {day(2025, 3, 2), none, none, none, day(2025, 4, 1), none}},
        {"a series starting at a month's end shows the new month", day(2025, 2, 26), 14, {none, day(2025, 3, 2), none}},
        {"labels in columns 0 and 2: column 0's goes", day(2025, 2, 9), 21, {none, none, day(2025, 3, 1)}},
        {"labels in columns 0 and 4: both stay", day(2025, 3, 2), 35,
            {day(2025, 3, 2), none, none, none, day(2025, 4, 1)}},
        // Column 0 holds 1 May, yet is named by its first day (30 April) and loses that label.
        {"the crowding rule holds when column 0 holds a month's first", day(2025, 4, 30), 14,
            {none, day(2025, 5, 4), none}},
        {"a single column keeps its label", day(2025, 3, 2), 5, {day(2025, 3, 2)}},
        {"no columns", day(2025, 3, 2), 0, {}},
    };
    for (const auto& c : cases) {
        const auto points = days(c.first, c.count);
        EXPECT_EQ(heatmapMonthDays(heatmapColumns(points), points), c.labels) << c.what;
    }

    // Days without a count take part like any other day.
    auto points = testing::points(day(2025, 3, 2), Counts(30, 1));
    points[30 - 1].count.reset(); // 31 March
    // 1 April is index 30 = 4 * 7 + 2, so it lands in column 4 behind 30 and 31 March. It must
    // name that column even without a count.
    points.push_back({day(2025, 4, 1), std::nullopt, std::nullopt, false});
    const std::vector<std::optional<CalendarDay>> expected {day(2025, 3, 2), none, none, none, day(2025, 4, 1)};
    EXPECT_EQ(heatmapMonthDays(heatmapColumns(points), points), expected);
}

TEST(HeatmapGrid, LabelsAndCaptionOfAnEmptyAndAFullGrid)
{
    const ViewContext context = testing::context();
    // Without points there are no columns or cells, yet the weekday labels and the caption's keys
    // keep their places.
    auto layout = layoutHeatmap(QRectF(0, 0, 500, 200), heatmap({}), context);
    EXPECT_TRUE(layout.columns.empty());
    EXPECT_TRUE(layout.placement.cells.empty());
    const std::array<QString, 7> weekdays {QString(), QStringLiteral("Mon"), QString(), QStringLiteral("Wed"),
        QString(), QStringLiteral("Fri"), QString()};
    EXPECT_EQ(layout.weekdays, weekdays);
    EXPECT_EQ(layout.placement.weekdayLabels.size(), 7U);
    EXPECT_TRUE(layout.caption.busiest.isEmpty());
    EXPECT_GT(layout.caption.todayText.width(), 0);
    EXPECT_GT(layout.caption.noDataText.width(), 0);

    // A highest count of 0 names no busiest day, just like a series without points.
    auto points = testing::points(day(2025, 3, 2), {0, 0, std::nullopt, 0});
    EXPECT_TRUE(layoutHeatmap(QRectF(0, 0, 500, 200), heatmap(points), context).caption.busiest.isEmpty());
    points = testing::points(day(2025, 3, 2), {3, 14, std::nullopt, 0});
    layout = layoutHeatmap(QRectF(0, 0, 500, 200), heatmap(points), context);
    EXPECT_EQ(layout.caption.busiest, QStringLiteral("Busiest day: 14 contributions"));
    EXPECT_EQ(layout.months, std::vector<QString> {QStringLiteral("Mar")});
    // Caption row under the grid, keys at the trailing edge.
    EXPECT_DOUBLE_EQ(layout.caption.rect.top(), layout.grid.bottom() + 8);
    EXPECT_NEAR(layout.caption.noDataText.right(), 500, 1e-9);
    EXPECT_LT(layout.caption.busiestRect.right(), layout.caption.todaySwatch.left());
}

// Either the height limit or the width decides the cell size, and each half of the test forces one
// of them. In 900, each of the 53 columns gets less than 17; seven rows of about that size would
// pass 80, so the limit wins.
TEST(HeatmapGrid, HeightLimitAndHeightForWidth)
{
    const ViewContext context = testing::context();
    VeskChart chart = heatmap(days(day(2024, 3, 25), 365));
    chart.gridMaxHeight = 80;
    auto layout = layoutHeatmap(QRectF(0, 0, 900, 400), chart, context);
    EXPECT_LE(layout.grid.height(), 80 + 1e-9);
    EXPECT_LT(layout.grid.width(), 900); // cells sized by the limit, not the width
    // Now the width decides, as the rect is far taller than needed. The height the layout reports
    // must equal what heatmapHeightForWidth promises for the same width.
    chart.gridMaxHeight.reset();
    layout = layoutHeatmap(QRectF(0, 0, 760, 1000), chart, context);
    EXPECT_DOUBLE_EQ(layout.size.height(), heatmapHeightForWidth(760, chart, context));
    EXPECT_NEAR(layout.grid.right(), 760, 1e-9);
}

TEST(HeatmapGrid, HitTestingFindsCellsAndIgnoresEmptySlotsAndGaps)
{
    const ViewContext context = testing::context();
    const VeskChart chart = heatmap(days(day(2025, 3, 5), 20)); // three empty slots first
    const auto layout = layoutHeatmap(QRectF(0, 0, 300, 160), chart, context);
    // Cells are stored column by column, and empty slots have a rectangle too, which lets the test
    // aim at them.
    const auto cell = [&](std::size_t column, std::size_t row) { return layout.placement.cells[column * 7 + row]; };
    EXPECT_EQ(heatmapPointAt(layout, cell(0, 3).center()), 0U);
    // Slot 2 * 7 + 1 = 15, less the three empty slots, is index 12.
    EXPECT_EQ(heatmapPointAt(layout, cell(2, 1).center()), 12U);
    EXPECT_EQ(heatmapPointAt(layout, cell(0, 0).center()), std::nullopt); // empty slot
    EXPECT_EQ(heatmapPointAt(layout, cell(3, 6).center()), std::nullopt); // after the last day
    EXPECT_EQ(heatmapPointAt(layout, QPointF(cell(1, 1).right() + 1, cell(1, 1).center().y())), std::nullopt); // gap
    EXPECT_EQ(heatmapPointAt(layout, QPointF(2, cell(1, 1).center().y())), std::nullopt); // weekday labels
    EXPECT_EQ(heatmapPointAt(layout, layout.caption.todaySwatch.center()), std::nullopt);
    EXPECT_EQ(
        heatmapPointAt(layoutHeatmap(QRectF(0, 0, 300, 160), heatmap({}), context), QPointF(50, 50)), std::nullopt);
}

// Compares single pixels with colours worked out from the context. The highest count is 14, at
// indexes 3 and 9, so shades are expected relative to 14; the last point, index 10, is today.
TEST(HeatmapGrid, RenderedCellsCarryShadesOutlinesAndTheSelection)
{
    auto points = testing::points(day(2025, 2, 2), {0, 3, std::nullopt, 14, 7, 2, 9, 1, 5, 14, 4}, true);
    const VeskChart chart = heatmap(points, ChartSelection {day(2025, 2, 6)});
    const QRectF rect(0, 0, 480, 150);
    for (const bool dark : {false, true}) {
        const ViewContext context = testing::context(dark);
        const QColor background = toQColor(context.appearance().background);
        const auto layout = layoutHeatmap(rect, chart, context);
        // Turns a point index back into its cell by searching the slots. An index found in no slot
        // gives an empty rectangle.
        const auto cellOf = [&](std::size_t index) {
            for (std::size_t i = 0; i < layout.placement.cells.size(); ++i) {
                if (layout.columns[i / 7][i % 7] == index)
                    return layout.placement.cells[i];
            }
            return QRectF();
        };
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage image = renderImage(rect.size(), ratio, paintVeskChart, chart, context, background);
            testing::writeArtifact(image, QStringLiteral("heatmap-%1-x%2").arg(dark ? "dark" : "light").arg(ratio));
            const auto centre = [&](std::size_t i) {
                return testing::pixelAt(image, cellOf(i).center().x(), cellOf(i).center().y());
            };
            EXPECT_TRUE(testing::near(centre(0), testing::over(context.colors().empty(), background))); // count 0
            EXPECT_TRUE(testing::near(centre(9), *context.colors().fill(14, 14)));
            EXPECT_TRUE(testing::near(centre(2), background)); // no count: outline only
            if (ratio < 2)
                continue; // cells sit on fractional pixels: outlines are probed where a device pixel lies inside them
            // The selected day (index 4, 6 February) has the 2-pixel primary outline at its edge.
            const QRectF selected = cellOf(4);
            // At ratio 2, half a point in from the left edge is one device pixel, where the
            // outline covers the cell's fill.
            EXPECT_TRUE(testing::near(
                testing::pixelAt(image, selected.left() + 0.5, selected.center().y()), context.system().primary, 8));
            // Today's outline is the primary colour at 60 percent, so the cell's own shade, the
            // one for 4 of 14, shows through and is part of the expected pixel.
            QColor todayOutline = context.system().primary;
            todayOutline.setAlphaF(0.6F);
            const QRectF today = cellOf(points.size() - 1);
            const QColor fill = *context.colors().fill(4, 14);
            EXPECT_TRUE(testing::near(testing::pixelAt(image, today.left() + 0.5, today.center().y()),
                testing::over(todayOutline, fill), 10));
        }
    }
    // The full year at the dashboard's size, for a look.
    std::vector<std::optional<std::int64_t>> counts;
    // A fixed formula draws the same picture on each run: day 1 gives 13 % 17 % 9 = 4, and day 5
    // has no count, like every 37th day after it.
    for (int i = 0; i < 365; ++i)
        counts.push_back(i % 37 == 5 ? std::nullopt : std::optional<std::int64_t>((i * 13) % 17 % 9));
    const VeskChart year = heatmap(testing::points(day(2024, 3, 26), counts, true));
    for (const bool dark : {false, true}) {
        const ViewContext context = testing::context(dark);
        testing::writeArtifact(
            renderImage(QSizeF(760, 280), 2, paintVeskChart, year, context, toQColor(context.appearance().background)),
            QStringLiteral("heatmap-year-%1-x2").arg(dark ? "dark" : "light"));
    }
}

// The nine days run from Wednesday 5 to Thursday 13 March. Each step starts from the selection
// left by the one before, so the order of clicks and keys matters.
TEST(HeatmapGrid, ViewSelectsTheClickedDayAndNeverClearsIt)
{
    auto points = testing::points(day(2025, 3, 5), {1, 2, std::nullopt, 4, 5, 6, 7, 8, 9}, true);
    VeskChartView view(heatmap(points, ChartSelection {}));
    view.resize(320, 160);
    view.show();
    const auto picked = testing::pickedDays(view);
    const auto layout = layoutHeatmap(QRectF(view.rect()), view.data(), view.context());
    const auto cell = [&](std::size_t column, std::size_t row) {
        return layout.placement.cells[column * 7 + row].center().toPoint();
    };

    QTest::mouseClick(&view, Qt::LeftButton, {}, cell(0, 5)); // 7 March, a day without a count
    ASSERT_EQ(picked->size(), 1U);
    EXPECT_EQ(picked->back(), day(2025, 3, 7));
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 7));

    QTest::mouseClick(&view, Qt::LeftButton, {}, cell(0, 0)); // empty slot before the first day
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(view.width() - 2, view.height() - 2)); // caption
    EXPECT_EQ(picked->size(), 1U);
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 7));

    QTest::mouseClick(&view, Qt::LeftButton, {}, cell(0, 5)); // again: still selected
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 7));

    // Arrows: up and down by a day, left and right by a week, clamped to the series.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 8));
    // A week after 8 March is the 15th, past the end, so the selection moves to the 13th instead
    // of staying put.
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 13));
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 13));

    // A selection outside the points draws nothing and the first arrow starts from the newest day.
    view.setSelectedDay(day(2024, 1, 1));
    // Up lands on 13 March itself, not on the 12th: the first arrow picks the newest day without
    // stepping from it.
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.data().selection->day, day(2025, 3, 13));
}

TEST(HeatmapGrid, KeptHeightsFollowTheWidthAskedAndTheData)
{
    // Heights asked at more widths than the view keeps, then again after new data: each matches a fresh view's.
    VeskChartView view(heatmap(days(day(2025, 3, 2), 14)));
    VeskChartView longer(heatmap(days(day(2025, 1, 5), 120)));
    // Five different widths, then the first two again, so that a width whose height may have been
    // dropped is asked once more.
    const std::vector<int> widths {200, 600, 320, 480, 260, 200, 600};
    std::vector<int> before;
    for (const int width : widths)
        before.push_back(view.heightForWidth(width));
    EXPECT_LT(before[0], before[1]); // a narrower grid has smaller cells
    VeskChartView fresh(view.data());
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_EQ(before[i], fresh.heightForWidth(widths[i])) << widths[i];
    // New data must discard the heights kept for the old series, although the widths asked are the
    // same.
    view.setData(longer.data());
    for (const int width : widths)
        EXPECT_EQ(view.heightForWidth(width), longer.heightForWidth(width)) << width;
}

TEST(HeatmapGrid, WithoutASelectionClicksChangeNothing)
{
    VeskChartView view(heatmap(days(day(2025, 3, 2), 14)));
    view.resize(320, 160);
    view.show();
    const auto picked = testing::pickedDays(view);
    const auto layout = layoutHeatmap(QRectF(view.rect()), view.data(), view.context());
    // Row 3 of column 0 is Wednesday 5 March, a real day, so only the missing selection keeps this
    // click from picking it.
    QTest::mouseClick(&view, Qt::LeftButton, {}, layout.placement.cells[3].center().toPoint());
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_TRUE(picked->empty());
    EXPECT_FALSE(view.data().selection);
    // Arrow keys reach a widget through focus, so a read-only chart refuses it and stays out of
    // the tab order. setData must update the policy when the new data carries a selection.
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
    VeskChart selectable = view.data();
    selectable.selection = ChartSelection {};
    view.setData(selectable);
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
}

TEST(HeatmapGrid, EveryDayIsOneAccessibleElementNamedByItsSummary)
{
    auto points = testing::points(day(2025, 3, 5), {3, std::nullopt, 5}, true);
    for (const bool selectable : {false, true}) {
        VeskChartView view(
            heatmap(points, selectable ? std::optional<ChartSelection>(ChartSelection {}) : std::nullopt));
        view.resize(320, 160);
        view.show();
        QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&view);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("contributions per day"));
        // The three empty slots before Wednesday are not children, so a day's child index equals
        // its point index and the caption comes last.
        ASSERT_EQ(chart->childCount(), 4); // three days and the caption row
        QAccessibleInterface* first = chart->child(0);
        EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("Mar 5, 2025: 3 contributions"));
        EXPECT_EQ(chart->child(1)->text(QAccessible::Name), QStringLiteral("Mar 6, 2025: unknown"));
        EXPECT_EQ(chart->child(2)->text(QAccessible::Name),
            QStringLiteral("Mar 7, 2025: 5 contributions so far (today, incomplete)"));
        EXPECT_EQ(chart->child(3)->text(QAccessible::Name),
            QStringLiteral(
                "Shades run from less to more activity, Busiest day: 5 contributions, Today, so far, No data"));
        EXPECT_EQ(first->role(), selectable ? QAccessible::Button : QAccessible::StaticText);
        EXPECT_EQ(chart->indexOfChild(chart->child(2)), 2);
        // childAt takes screen coordinates and rect() returns them. Comparing pointers requires
        // the chart to hand out the same interface each time it is asked for a child.
        EXPECT_EQ(chart->childAt(first->rect().center().x(), first->rect().center().y()), first);
        EXPECT_EQ(first->parent(), chart);
        if (selectable) {
            const auto picked = testing::pickedDays(view);
            // Pressing picks a day without a count too, and reports it once, as a click does.
            chart->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(view.data().selection->day, day(2025, 3, 6));
            EXPECT_EQ(picked->size(), 1U);
        } else {
            EXPECT_EQ(first->actionInterface()->actionNames(), QStringList());
        }
    }
}

} // namespace
} // namespace vesk
