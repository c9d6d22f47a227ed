/*
 * Checks the label that tells how long ago the last sync was, and the moments at which that label
 * has to be refreshed. The age is counted in whole minutes, the full text adds the local time of
 * the sync, and the list of updates follows the minute steps at which the age changes.
 */
#include <gtest/gtest.h>

#include "support/TestValues.h"

#include "snapshot/SyncAgeLabel.h"
#include "text/TimeText.h"

using namespace vesk;
using vesk::testing::at;

namespace {

const TimeZone& berlin()
{
    static const TimeZone zone = *TimeZone::named("Europe/Berlin");
    return zone;
}

} // namespace

TEST(SyncAgeLabel, Age)
{
    const auto t = at("2024-03-05T12:00:00Z");
    struct Case {
        double seconds;
        const char* text;
    };
    // Parts of a minute are dropped, so 3599 seconds are 59 minutes. Hours are not turned into
    // days: 90061 seconds give 25h 01m. A sync time in the future reads as "just now".
    for (const auto& c :
        {Case {30, "just now"}, Case {59.9, "just now"}, Case {60, "1m ago"}, Case {3599, "59m ago"},
            Case {3600, "1h 00m ago"}, Case {3900, "1h 05m ago"}, Case {90061, "25h 01m ago"}, Case {-300, "just now"}})
        EXPECT_EQ(SyncAgeLabel::age(t, t + Seconds {c.seconds}), c.text) << c.seconds;
}

TEST(SyncAgeLabel, TextAddsTheDateOnlyOnAnotherDay)
{
    // 23:50 in Berlin (UTC+1 in March).
    const auto synced = at("2024-03-05T22:50:00Z");
    EXPECT_EQ(SyncAgeLabel::text(std::nullopt, synced, berlin(), "en_US"), "Not synced yet");
    // Five minutes after 23:50 is still the same day in Berlin; the 900 seconds below lead to
    // 00:05 on the 6th, which brings in the date.
    EXPECT_EQ(SyncAgeLabel::text(synced, synced + Seconds {300}, berlin(), "en_US"), "Synced 11:50\u202FPM (5m ago)");
    EXPECT_EQ(
        SyncAgeLabel::text(synced, synced + Seconds {900}, berlin(), "en_US"), "Synced Mar 5, 11:50\u202FPM (15m ago)");
    EXPECT_EQ(SyncAgeLabel::text(synced, synced + Seconds {60}, berlin(), "de_DE"), "Synced 23:50 (1m ago)");
}

TEST(SyncAgeLabel, Updates)
{
    const auto t = at("2024-03-05T12:00:00Z");
    const auto after = [&](double s) { return t + Seconds {s}; };
    EXPECT_EQ(SyncAgeLabel::updates(std::nullopt, t, 60), std::vector<Instant> {t});
    // The current time comes first, followed by the asked number of whole minutes since the sync:
    // after 125 seconds the next ones are 180, 240 and 300.
    EXPECT_EQ(SyncAgeLabel::updates(t, after(125), 3),
        (std::vector<Instant> {after(125), after(180), after(240), after(300)}));
    // Exactly on a minute, 120 is not listed twice.
    EXPECT_EQ(SyncAgeLabel::updates(t, after(120), 1), (std::vector<Instant> {after(120), after(180)}));
    // With the sync still ahead, the first step is 60, because the label reads "just now" until
    // then.
    EXPECT_EQ(SyncAgeLabel::updates(t, after(-30), 2), (std::vector<Instant> {after(-30), after(60), after(120)}));
    EXPECT_EQ(SyncAgeLabel::updates(t, after(10), 0), std::vector<Instant> {after(10)});
    EXPECT_EQ(SyncAgeLabel::updates(t, after(10), -4), std::vector<Instant> {after(10)});
}
