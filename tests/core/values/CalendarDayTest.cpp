/*
 * Checks the calendar day value: which dates exist, its strict text form, how it maps to and from
 * instants in a time zone, and its day arithmetic. A day itself carries no zone; one is passed in
 * only to find the day containing an instant or the instant a day starts. Text and instants come
 * from the shared test helpers, while the local overload builds days from numbers so that parsing
 * can be checked against construction.
 */
#include <gtest/gtest.h>

#include "support/TestValues.h"

#include <unordered_set>

#include "model/CalendarDay.h"

using namespace vesk;
using vesk::testing::at;
using vesk::testing::day;

namespace {

CalendarDay day(std::int64_t y, std::int64_t m, std::int64_t d)
{
    // The result is dereferenced unchecked, so callers must pass a date that exists; invalid dates
    // go straight to CalendarDay::make.
    return *CalendarDay::make(y, m, d);
}
TimeZone zone(std::string_view id)
{
    return *TimeZone::named(id);
}

} // namespace

TEST(CalendarDay, ValidityCheck)
{
    EXPECT_EQ(day(2024, 2, 29).description(), "2024-02-29");
    // Covers the leap rule as well as plain range errors: 1900 is divisible by 100 but not by 400,
    // so it has no 29 February, while 2000 has one. Years below 1 are refused.
    for (auto [y, m, d] : {std::tuple {2023, 2, 29}, {2024, 13, 1}, {2024, 0, 10}, {2024, 4, 31}, {0, 1, 1}, {-5, 1, 1},
             {2024, 1, 0}, {1900, 2, 29}})
        EXPECT_FALSE(CalendarDay::make(y, m, d)) << y << "-" << m << "-" << d;
    EXPECT_TRUE(CalendarDay::make(2000, 2, 29));
}

TEST(CalendarDay, ParsesOnlyTheExactTextForm)
{
    EXPECT_EQ(day("2024-03-05"), day(2024, 3, 5));
    // A plus sign is accepted as one of the two characters of a field, so "+3" reads as 3.
    EXPECT_EQ(day("2024-+3-05"), day(2024, 3, 5));
    // Field widths are exact and nothing is trimmed. In the case with the accented letter the
    // month is two characters but three bytes.
    for (const char* text :
        {"2024-3-05", "2024-03-5", "24-03-05", "02024-03-05", "2024/03/05", "2024-03", "2024-03-05-01", "2024--03-05",
            "", "abcd-ef-gh", "2023-02-29", " 2024-03-05", "2024-03-05 ", "2024-0\xC3\xA9-05", "+024-+1-+1x"})
        EXPECT_FALSE(CalendarDay::parse(text)) << '"' << text << '"';
}

TEST(CalendarDay, TextFormPadsAndWidens)
{
    EXPECT_EQ(day(2024, 3, 5).description(), "2024-03-05");
    EXPECT_EQ(day(7, 1, 2).description(), "0007-01-02");
    // The text form does not round-trip past year 9999: the year is written with five digits, and
    // the parser takes four.
    const auto far = day(10000, 1, 1);
    EXPECT_EQ(far.description(), "10000-01-01");
    EXPECT_FALSE(CalendarDay::parse(far.description()));
}

TEST(CalendarDay, ContainingUsesTheZone)
{
    // 23:30Z is 08:30 the next morning in Tokyo. In the New York case daylight saving is already
    // on (UTC-4), so 02:00Z is 22:00 on the day before.
    EXPECT_EQ(CalendarDay::containing(at("2024-03-10T23:30:00Z"), zone("Asia/Tokyo")), day("2024-03-11"));
    EXPECT_EQ(CalendarDay::containing(at("2024-03-10T23:30:00Z"), TimeZone::utc()), day("2024-03-10"));
    EXPECT_EQ(CalendarDay::containing(at("2024-03-11T02:00:00Z"), zone("America/New_York")), day("2024-03-10"));
    // Mexico City dropped daylight saving in late 2022: UTC-6 all year since.
    EXPECT_EQ(CalendarDay::containing(at("2024-06-01T05:30:00Z"), zone("America/Mexico_City")), day("2024-05-31"));
}

TEST(CalendarDay, StartIsTheFirstExistingInstant)
{
    // New York changes its clocks at 02:00, after this midnight, so the day still starts at UTC-5.
    // Where midnight itself is skipped, as in the next two cases, the day starts at 01:00 local
    // time.
    EXPECT_EQ(day("2024-03-10").start(zone("America/New_York")), at("2024-03-10T05:00:00Z"));
    // Havana moves its clocks from 00:00 to 01:00 on the second Sunday of March.
    EXPECT_EQ(day("2024-03-10").start(zone("America/Havana")), at("2024-03-10T05:00:00Z"));
    // Santiago's clocks jump at local midnight in September.
    EXPECT_EQ(day("2024-09-08").start(zone("America/Santiago")), at("2024-09-08T04:00:00Z"));
    EXPECT_EQ(day("2024-06-01").start(zone("America/Mexico_City")), at("2024-06-01T06:00:00Z"));
    // Kolkata is at UTC+5:30, so its midnight falls at 18:30Z on the previous date.
    EXPECT_EQ(day("2024-06-01").start(zone("Asia/Kolkata")), at("2024-05-31T18:30:00Z"));
}

TEST(CalendarDay, AddingIsExactDayArithmetic)
{
    struct Case {
        const char* from;
        std::int64_t delta;
        const char* to;
    };
    // Each case is checked both ways, by adding and by subtracting day numbers. 2024 has 366 days,
    // so 365 days before 31 December is 1 January of the same year, and 146097 days are exactly
    // 400 Gregorian years. No zone is involved, so the 23-hour day in New York is an ordinary step
    // of 1.
    for (const auto& c : {Case {"2024-02-28", 1, "2024-02-29"}, Case {"2023-12-31", 1, "2024-01-01"},
             Case {"2024-03-01", -1, "2024-02-29"}, Case {"2024-03-05", 0, "2024-03-05"},
             Case {"2024-12-31", -365, "2024-01-01"}, Case {"2024-03-10", 1, "2024-03-11"},
             Case {"2000-01-01", 146097, "2400-01-01"}}) {
        EXPECT_EQ(day(c.from).adding(c.delta), day(c.to)) << c.from << " + " << c.delta;
        EXPECT_EQ(day(c.to).dayNumber() - day(c.from).dayNumber(), c.delta) << c.from << " + " << c.delta;
    }
    // Day numbers count from the Unix epoch and go negative before it, down to the first valid
    // day.
    EXPECT_EQ(day("1970-01-01").dayNumber(), 0);
    EXPECT_EQ(day("1969-12-31").dayNumber(), -1);
    EXPECT_EQ(day("0001-01-01").dayNumber(), -719162);
}

TEST(CalendarDay, Range)
{
    // Both ends are included, so equal ends give one day. An end before the start gives an empty
    // list, not an error.
    const auto days = CalendarDay::range(day("2024-02-27"), day("2024-03-01"));
    std::vector<CalendarDay> expected {day("2024-02-27"), day("2024-02-28"), day("2024-02-29"), day("2024-03-01")};
    EXPECT_EQ(days, expected);
    EXPECT_EQ(CalendarDay::range(day("2024-03-01"), day("2024-03-01")).size(), 1u);
    EXPECT_TRUE(CalendarDay::range(day("2024-03-02"), day("2024-03-01")).empty());
}

TEST(CalendarDay, OrderingAndHashing)
{
    EXPECT_LT(day("2023-12-31"), day("2024-01-01"));
    EXPECT_LT(day("2024-01-31"), day("2024-02-01"));
    EXPECT_LT(day("2024-02-01"), day("2024-02-02"));
    std::unordered_set<CalendarDay> set {day("2024-02-01"), day("2024-02-01"), day("2024-02-02")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(CalendarDay, Json)
{
    EXPECT_EQ(json::encode(day("2024-03-05")), Json("2024-03-05"));
    EXPECT_EQ(json::decode<CalendarDay>(Json("2024-03-05")), day("2024-03-05"));
    // A string that is no valid day is corrupted data and its text appears in the message, whereas
    // a value of another JSON type, below, is a type mismatch. The number 20240305 is not read as
    // a date.
    try {
        json::decode<CalendarDay>(Json("2024-13-01"));
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_STREQ(e.what(), "Invalid calendar day 2024-13-01");
    }
    for (const auto& wrong : {Json(20240305), Json::object()}) {
        try {
            json::decode<CalendarDay>(wrong);
            FAIL();
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.kind(), DecodingError::Kind::typeMismatch);
        }
    }
}
