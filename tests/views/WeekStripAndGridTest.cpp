/*
 * Checks the day texts, the one-row week strip and the calendar grid, first as plain data and
 * rectangles, then as drawn pixels. The drawing tests render into an image of fixed size, compute
 * the layout again for that size and compare the image at the rectangles it returns, so image size
 * and layout rectangle have to stay equal. The images are also written out as artifacts; the
 * accented ones are written without a colour check.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "views-tests/ViewsTestSupport.h"
#include "views/CalendarGrid.h"
#include "views/DayText.h"
#include "views/Render.h"
#include "views/WeekStrip.h"

namespace vesk {
namespace {

using testing::day;

TEST(DayText, DayTextsAreTakenAtTheStartOfTheDayInTheZone)
{
    // Not const, since the zone is replaced below. A text made from a fixed UTC instant could name
    // a neighbouring day; Kiritimati, 14 hours ahead of UTC, would show that.
    ViewContext context = testing::context();
    EXPECT_EQ(weekdayAbbreviation(day(2025, 3, 5), context), QStringLiteral("Wed"));
    EXPECT_EQ(monthAbbreviation(day(2025, 3, 5), context), QStringLiteral("Mar"));
    EXPECT_EQ(abbreviatedDate(day(2025, 3, 5), context), QStringLiteral("Mar 5, 2025"));
    // Santiago skipped the midnight that began 3 September 2023: the day starts at 01:00, still a Sunday.
    context.zone = *TimeZone::named("America/Santiago");
    EXPECT_EQ(weekdayAbbreviation(day(2023, 9, 3), context), QStringLiteral("Sun"));
    EXPECT_EQ(abbreviatedDate(day(2023, 9, 3), context), QStringLiteral("Sep 3, 2023"));
    // Far east of UTC the same: the texts never slide to a neighbouring day.
    context.zone = *TimeZone::named("Pacific/Kiritimati");
    EXPECT_EQ(weekdayAbbreviation(day(2025, 3, 5), context), QStringLiteral("Wed"));
}

TEST(DayText, WeekdaySymbolsCountFromSunday)
{
    // Indexes outside 0 to 6 wrap round in both directions. A plain % in C++ would leave -1
    // negative, so the lower end needs its own care.
    const ViewContext context = testing::context();
    EXPECT_EQ(weekdaySymbol(0, context), QStringLiteral("Sun"));
    EXPECT_EQ(weekdaySymbol(1, context), QStringLiteral("Mon"));
    EXPECT_EQ(weekdaySymbol(6, context), QStringLiteral("Sat"));
    EXPECT_EQ(weekdaySymbol(7, context), QStringLiteral("Sun"));
    EXPECT_EQ(weekdaySymbol(-1, context), QStringLiteral("Sat"));
}

TEST(DayText, SummaryOfADay)
{
    const ViewContext context = testing::context();
    // A known count, a day not covered and today. The missing count reads as unknown rather than
    // 0, and 12345 gets no thousands separator although the locale is en_US.
    const auto p = testing::points(day(2025, 3, 7), {3, std::nullopt, 12345}, true);
    EXPECT_EQ(pointSummary(p[0], QStringLiteral("PRs opened"), context), QStringLiteral("Mar 7, 2025: 3 PRs opened"));
    EXPECT_EQ(pointSummary(p[1], QStringLiteral("PRs opened"), context), QStringLiteral("Mar 8, 2025: unknown"));
    EXPECT_EQ(pointSummary(p[2], QStringLiteral("contributions"), context),
        QStringLiteral("Mar 9, 2025: 12345 contributions so far (today, incomplete)"));
    auto missingToday = p[1];
    missingToday.isIncomplete = true;
    EXPECT_EQ(pointSummary(missingToday, QStringLiteral("PRs opened"), context),
        QStringLiteral("Mar 8, 2025: unknown so far (today, incomplete)"));
}

TEST(WeekStrip, CellsShareTheWidthWithTheTileOverItsLabel)
{
    const auto cells = layoutWeekStrip(QRectF(0, 0, 332, 60), 7);
    ASSERT_EQ(cells.size(), 7U);
    // Six gaps of 5 come off first, so a tile is 302 / 7, about 43.14 wide. Tile and label are
    // centred as one block, with their middle at 30 in a strip of 60. A width of 10 is less than
    // the gaps, and the tile width then stops at 0.
    const qreal width = (332 - 6 * 5) / 7.0;
    EXPECT_DOUBLE_EQ(cells[0].tile.width(), width);
    EXPECT_DOUBLE_EQ(cells[1].tile.left(), width + 5);
    EXPECT_DOUBLE_EQ(cells[6].tile.right(), 332);
    EXPECT_EQ(cells[0].tile.height(), 30);
    EXPECT_DOUBLE_EQ(cells[0].label.top(), cells[0].tile.bottom() + 3);
    EXPECT_NEAR((cells[0].tile.top() + cells[0].label.bottom()) / 2, 30, 1e-9); // centred
    EXPECT_TRUE(layoutWeekStrip(QRectF(0, 0, 332, 60), 0).empty());
    EXPECT_EQ(layoutWeekStrip(QRectF(0, 0, 10, 60), 7)[3].tile.width(), 0); // too narrow: nothing negative
}

TEST(CalendarGrid, FiveWeeksAtMostAndTheWeekFromTheFirstWeekday)
{
    // 1 January 2025 is a Wednesday, so with weeks from Sunday 60 days need 3 + 60 = 63 slots,
    // nine full rows. Five are kept, and the last of them still holds today, 1 March, in column 6.
    const auto many = testing::points(day(2025, 1, 1), std::vector<std::optional<std::int64_t>>(60, 1), true);
    auto model = calendarGridModel(many, 1);
    EXPECT_EQ(model.rows.size(), 5U);
    EXPECT_EQ(model.rows.back()[static_cast<std::size_t>(*model.todayColumn)]->day, many.back().day);

    // 2025-03-05 is a Wednesday: with weeks from Monday two empty slots come first.
    const auto ten = testing::points(day(2025, 3, 5), std::vector<std::optional<std::int64_t>>(10, 2));
    // The first weekday is numbered from 1 for Sunday, while model.weekdays has 0 for Sunday. So 2
    // puts 1 in front, and 9 does the same: (9 - 1) % 7 = 1. Two empty slots and ten days make 12,
    // hence two rows.
    model = calendarGridModel(ten, 2);
    ASSERT_EQ(model.rows.size(), 2U);
    EXPECT_FALSE(model.rows[0][0]);
    EXPECT_FALSE(model.rows[0][1]);
    EXPECT_EQ(model.rows[0][2]->day, day(2025, 3, 5));
    EXPECT_EQ(model.weekdays[0], 1);
    EXPECT_EQ(model.weekdays[6], 0);
    EXPECT_FALSE(model.todayColumn); // no incomplete day in the last row

    model = calendarGridModel(ten, 1);
    EXPECT_EQ(model.rows[0][3]->day, day(2025, 3, 5));
    EXPECT_EQ(model.weekdays[0], 0);

    // An out-of-range first weekday is taken like a calendar would (9 is Monday).
    EXPECT_EQ(calendarGridModel(ten, 9).weekdays[0], 1);
    // Without days todayColumn is empty, so it has to be tested before it serves as an index.
    EXPECT_TRUE(calendarGridModel({}, 1).rows.empty());
    EXPECT_FALSE(calendarGridModel({}, 1).todayColumn);
}

TEST(CalendarGrid, TodayIsTheLastIncompleteDayOfTheLastRowAndBusiestSpansAllDays)
{
    // 2 March 2025 is a Sunday, so with weeks from Sunday the column equals the index. Of two
    // incomplete days, 1 and 3, the later one wins. The busiest count, 7, lies on an incomplete
    // day and is still taken.
    auto days = testing::points(day(2025, 3, 2), {4, 7, std::nullopt, 1, 2});
    days[1].isIncomplete = true;
    auto model = calendarGridModel(days, 1);
    EXPECT_EQ(model.todayColumn, 1);
    EXPECT_EQ(model.busiest, 7);
    days[3].isIncomplete = true;
    EXPECT_EQ(calendarGridModel(days, 1).todayColumn, 3);
}

TEST(CalendarGrid, RowsShareTheHeightUnderTheHeader)
{
    const auto layout = layoutCalendarGrid(QRectF(0, 0, 332, 220), 5);
    ASSERT_EQ(layout.cells.size(), 5U);
    // Six gaps of 4 leave 308, so a column is 44 wide and the second starts at 48. The same gap
    // separates the header and the rows. In a height of 3 the gaps alone are too much, and the
    // cells shrink to 0 instead of turning negative.
    const qreal column = (332 - 24) / 7.0;
    EXPECT_DOUBLE_EQ(layout.header[1].left(), column + 4);
    EXPECT_DOUBLE_EQ(layout.cells[4][6].right(), 332);
    EXPECT_DOUBLE_EQ(layout.cells[0][0].top(), layout.header[0].bottom() + 4);
    EXPECT_NEAR(layout.cells[4][0].bottom(), 220, 1e-9);
    EXPECT_DOUBLE_EQ(layout.cells[1][0].top(), layout.cells[0][0].bottom() + 4);
    EXPECT_TRUE(layoutCalendarGrid(QRectF(0, 0, 332, 220), 0).cells.empty());
    EXPECT_EQ(layoutCalendarGrid(QRectF(0, 0, 3, 3), 5).cells[2][2].height(), 0);
}

QImage renderStrip(const WeekStrip& strip, const ViewContext& context, qreal ratio, const QColor& background)
{
    return renderImage(QSizeF(332, 60), ratio, paintWeekStrip, strip, context, background);
}

TEST(WeekStrip, RenderedTilesCarryTheirShades)
{
    // The counts serve the probes: 0 takes the empty colour, the missing one at index 3 shows bare
    // background, and 10 at index 5 is the busiest, so its shade is fill(10, 10).
    const WeekStrip strip {
        testing::points(day(2025, 3, 2), {0, 1, 3, std::nullopt, 6, 10, 4}, true), QStringLiteral("contributions")};
    for (const bool dark : {false, true}) {
        const ViewContext context = testing::context(dark);
        const QColor background = toQColor(context.appearance().background);
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage image = renderStrip(strip, context, ratio, background);
            testing::writeArtifact(image, QStringLiteral("week-strip-%1-x%2").arg(dark ? "dark" : "light").arg(ratio));
            const auto cells = layoutWeekStrip(QRectF(0, 0, 332, 60), 7);
            const auto probe = [&](std::size_t i) {
                return testing::pixelAt(image, cells[i].tile.left() + 4, cells[i].tile.top() + 8);
            };
            // The expected colour is blended over the background first, because the image holds
            // the mixture and not the colour as the theme gives it.
            EXPECT_TRUE(testing::near(probe(0), testing::over(context.colors().empty(), background)));
            EXPECT_TRUE(testing::near(probe(5), *context.colors().fill(10, 10)));
            EXPECT_TRUE(testing::near(probe(3), background)); // no count: no fill
        }
    }
    const ViewContext tinted = testing::context(true, RenderingMode::accented);
    for (const qreal ratio : {1.0, 2.0})
        testing::writeArtifact(renderStrip(strip, tinted, ratio, QColor(0x20, 0x30, 0x60)),
            QStringLiteral("week-strip-accented-x%1").arg(ratio));
}

TEST(WeekStrip, AQuietStripKeepsTodaysWeekdayPlainAndTakesItsTileHeight)
{
    const auto days = testing::points(day(2025, 3, 2), {2, 1, 3, 0, 6, 1, 4}, true);
    const WeekStrip marked {days, QStringLiteral("contributions")};
    // A tile is 30 high unless told otherwise, so asking for 28 makes the whole strip 2 lower.
    const WeekStrip quiet {days, QStringLiteral("contributions"), 28, false};
    const auto cells = layoutWeekStrip(QRectF(0, 0, 332, 60), 7, 28);
    EXPECT_EQ(cells[0].tile.height(), 28);
    EXPECT_DOUBLE_EQ(cells[0].label.top(), cells[0].tile.bottom() + 3);
    EXPECT_DOUBLE_EQ(weekStripHeight(quiet), weekStripHeight(marked) - 2);

    const ViewContext context = testing::context();
    const QColor background = toQColor(context.appearance().background);
    // Drawn with the same 28 as the quiet strip, so that the marking of today is the one
    // difference. With the default height the labels would sit elsewhere and the cut-outs could
    // not be compared.
    const QImage loud
        = renderStrip(WeekStrip {days, QStringLiteral("contributions"), 28, true}, context, 1, background);
    const QImage plain = renderStrip(quiet, context, 1, background);
    testing::writeArtifact(plain, QStringLiteral("week-strip-quiet"));
    // Today's label alone differs; every other label is drawn alike.
    const QRect today = cells[6].label.toAlignedRect();
    const QRect monday = cells[1].label.toAlignedRect();
    EXPECT_NE(loud.copy(today), plain.copy(today));
    EXPECT_EQ(loud.copy(monday), plain.copy(monday));
    EXPECT_EQ(loud.copy(cells[6].tile.toAlignedRect()), plain.copy(cells[6].tile.toAlignedRect()));
}

TEST(CalendarGrid, RenderedGridInBothAppearances)
{
    std::vector<std::optional<std::int64_t>> counts;
    // 33 days from Tuesday, 4 February. Indexes 4, 13, 22 and 31 have no count, the others range
    // from 0 to 11. The highest, 11, falls on 5, 17 and 29 and not on today, whose count is 224 %
    // 12 = 8.
    for (int i = 0; i < 33; ++i)
        counts.push_back(i % 9 == 4 ? std::nullopt : std::optional<std::int64_t>((i * 7) % 12));
    const CalendarGrid grid {testing::points(day(2025, 2, 4), counts, true), QStringLiteral("contributions")};
    for (const bool dark : {false, true}) {
        for (const int firstWeekday : {1, 2}) {
            ViewContext context = testing::context(dark);
            context.firstWeekday = firstWeekday;
            const QColor background = toQColor(context.appearance().background);
            for (const qreal ratio : {1.0, 2.0}) {
                const QImage image = renderImage(QSizeF(332, 230), ratio, paintCalendarGrid, grid, context, background);
                testing::writeArtifact(image,
                    QStringLiteral("calendar-grid-%1-from-%2-x%3")
                        .arg(dark ? "dark" : "light", firstWeekday == 1 ? "sunday" : "monday")
                        .arg(ratio));
                // This must be the same first weekday as in the context used for painting, or the
                // probes would hit the wrong cells. A Tuesday goes to column 2 or 1 here, so slot
                // [0][0] is empty in both cases.
                const auto model = calendarGridModel(grid.points, firstWeekday);
                const auto layout = layoutCalendarGrid(QRectF(0, 0, 332, 230), model.rows.size());
                // The empty slot before the first day stays clear; the busiest day has the fullest shade.
                const QRectF before = layout.cells[0][0];
                EXPECT_FALSE(model.rows[0][0]);
                EXPECT_TRUE(testing::near(testing::pixelAt(image, before.left() + 4, before.top() + 4), background));
                for (std::size_t r = 0; r < model.rows.size(); ++r) {
                    for (std::size_t c = 0; c < 7; ++c) {
                        // The slot is tested before its count is read, as it may be empty. A day
                        // without a count does not equal the busiest number and drops out by
                        // itself.
                        if (model.rows[r][c] && model.rows[r][c]->count == model.busiest
                            && !model.rows[r][c]->isIncomplete) {
                            const QRectF cell = layout.cells[r][c];
                            EXPECT_TRUE(testing::near(testing::pixelAt(image, cell.left() + 4, cell.top() + 6),
                                *context.colors().fill(model.busiest, model.busiest)));
                        }
                    }
                }
            }
        }
    }
    const ViewContext tinted = testing::context(true, RenderingMode::accented);
    testing::writeArtifact(renderImage(QSizeF(332, 230), 2, paintCalendarGrid, grid, tinted, QColor(0x20, 0x30, 0x60)),
        QStringLiteral("calendar-grid-accented-x2"));
}

} // namespace
} // namespace vesk
