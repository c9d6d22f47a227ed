/*
 * Checks weekday arithmetic, the span and layout of the widget calendar, and how widget settings
 * are read, written and titled. Weekdays run from 1 for Sunday to 7 for Saturday, and the first
 * day of the week uses the same numbers. rowsOf lays out plain days, each item being its own day,
 * so a cell can be compared with a date directly.
 */
#include <gtest/gtest.h>

#include "support/TestValues.h"

#include "settings/WidgetSettings.h"

using namespace vesk;
using vesk::testing::day;

namespace {

// The range includes both ends, hence count - 1.
std::vector<CalendarDay> days(std::string_view from, int count)
{
    return CalendarDay::range(day(from), day(from).adding(count - 1));
}

auto rowsOf(const std::vector<CalendarDay>& items, int firstWeekday)
{
    return WidgetSettings::calendarRows(items, firstWeekday, [](const CalendarDay& d) { return d; });
}

} // namespace

TEST(CalendarDayWeekday, IsTakenInUtc)
{
    EXPECT_EQ(day("2024-01-01").weekday(), 2);
    EXPECT_EQ(day("2024-03-10").weekday(), 1);
    EXPECT_EQ(day("1970-01-01").weekday(), 5);
    EXPECT_EQ(day("0001-01-01").weekday(), 2);
    EXPECT_EQ(day("2024-01-01").daysSinceWeekStart(1), 1);
    EXPECT_EQ(day("2024-01-01").daysSinceWeekStart(2), 0);
    // A Monday (2) in weeks starting on Tuesday (3) gives 2 - 3 = -1, which wraps round to 6.
    EXPECT_EQ(day("2024-01-01").daysSinceWeekStart(3), 6);
}

TEST(WidgetSettings, CalendarDays)
{
    // Four whole weeks plus the current one up to the given day: 28 + 1 on the first day of a
    // week, 28 + 7 on its last.
    EXPECT_EQ(WidgetSettings::calendarDays(day("2024-03-10"), 1), 29); // a Sunday
    EXPECT_EQ(WidgetSettings::calendarDays(day("2024-03-16"), 1), 35); // a Saturday
    EXPECT_EQ(WidgetSettings::calendarDays(day("2024-03-16"), 7), 29);
}

TEST(WidgetSettings, CalendarRows)
{
    EXPECT_TRUE(rowsOf({}, 1).empty());

    // 29 days from a Sunday fill four rows and one cell of the fifth; the other six cells stay
    // empty.
    const auto five = rowsOf(days("2024-03-10", 29), 1);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[0][0], day("2024-03-10"));
    EXPECT_EQ(five[4][0], day("2024-04-07"));
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(five[4][i]);

    // 40 days would need six rows. Only the last five are kept, so the first week is dropped.
    const auto dropped = rowsOf(days("2024-03-10", 40), 1);
    ASSERT_EQ(dropped.size(), 5u);
    EXPECT_EQ(dropped[0][0], day("2024-03-17"));

    // Three days starting on a Tuesday with Sunday-first weeks: two empty cells before, two after.
    const auto one = rowsOf(days("2024-03-12", 3), 1);
    ASSERT_EQ(one.size(), 1u);
    const std::array<std::optional<CalendarDay>, 7> expected {std::nullopt, std::nullopt, day("2024-03-12"),
        day("2024-03-13"), day("2024-03-14"), std::nullopt, std::nullopt};
    EXPECT_EQ(one[0], expected);
}

TEST(WidgetSettings, Json)
{
    EXPECT_EQ(json::decode<WidgetSettings>(Json::object()), WidgetSettings {});
    // A missing or null size keeps its defaults, and so do the fields missing from a size that is
    // given.
    const auto decoded = json::decode<WidgetSettings>(json::parse(R"({"large":{"metric":"prsMerged"},"small":null})"));
    WidgetSettings expected;
    expected.large.metric = Metric::prsMerged;
    EXPECT_EQ(decoded, expected);

    // Wrong types and unknown names throw instead of falling back to the defaults.
    for (const char* bad : {R"({"small":{"windowDays":"30"}})", R"({"medium":{"headline":"Quota"}})", R"({"large":[]})",
             R"({"small":{"chartStyle":1}})"})
        EXPECT_THROW(json::decode<WidgetSettings>(json::parse(bad)), DecodingError) << bad;

    WidgetSettings custom;
    custom[WidgetSize::medium] = {WidgetHeadline::today, Metric::prsOpened, ChartStyle::line, 30};
    const auto encoded = custom.toJson();
    EXPECT_EQ(
        encoded["medium"].dump(), R"({"chartStyle":"line","headline":"today","metric":"prsOpened","windowDays":30})");
    EXPECT_EQ(json::decode<WidgetSettings>(encoded), custom);
}

TEST(WidgetSettings, Titles)
{
    EXPECT_EQ(title(WidgetHeadline::quota), "Daily PR quota");
    EXPECT_EQ(title(WidgetHeadline::today), "Today's count");
    EXPECT_EQ(title(WidgetSize::small), "Small");
    EXPECT_EQ(title(WidgetSize::large), "Large");
    // Titles are for display only and are not accepted as the stored text.
    EXPECT_FALSE(enumFromText<WidgetSize>("Small"));
}
