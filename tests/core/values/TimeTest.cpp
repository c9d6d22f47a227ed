/*
 * Checks how instants become text, local times and calendar days, and how time zones are found and
 * compared. Instants are built from Unix or reference seconds, written and parsed in two text
 * forms, then passed to a zone for its offset or local date. Further tests cover zones named by
 * the TZ variable, by a symbolic link or by an alias. The last two press on the limits: instants
 * far outside the calendar, and a fast day lookup that must agree with the ordinary one. Results
 * depend on the zone data installed on the machine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "model/CalendarDay.h"
#include "model/Instant.h"
#include "model/TimeZone.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace vesk;

TEST(Instant, Iso8601WritesWholeSecondsInUtc)
{
    EXPECT_EQ(iso8601Text(instantFromUnixSeconds(0)), "1970-01-01T00:00:00Z");
    // A fraction is dropped, not rounded: .999 stays within second 56.
    EXPECT_EQ(iso8601Text(instantFromUnixSeconds(1714566896.999)), "2024-05-01T12:34:56Z");
    // Rounding goes down, also before 1970: -0.5 belongs to second -1. Cutting towards zero would
    // give midnight of the next day.
    EXPECT_EQ(iso8601Text(instantFromUnixSeconds(-0.5)), "1969-12-31T23:59:59Z");
}

TEST(Instant, Iso8601ParsesInternetDateTime)
{
    EXPECT_EQ(parseISO8601("2024-05-01T12:34:56Z"), instantFromUnixSeconds(1714566896));
    // The offset is subtracted to reach UTC: 14:34:56 at +02:00 and 07:34:56 at -05:00 are both
    // 12:34:56Z.
    EXPECT_EQ(parseISO8601("2024-05-01T14:34:56+02:00"), instantFromUnixSeconds(1714566896));
    EXPECT_EQ(parseISO8601("2024-05-01T07:34:56-05:00"), instantFromUnixSeconds(1714566896));
    // The form is strict: a zone is required, with a capital Z or a colon in the offset, and
    // fractions and stray spaces are refused. 30 February and hour 24 are well formed but do not
    // exist here, so they fail instead of rolling over.
    for (const char* bad :
        {"2024-05-01T12:34:56", "2024-05-01T12:34:56.123Z", "2024-05-01 12:34:56Z", "2024-02-30T00:00:00Z",
            "2024-05-01T24:00:00Z", "2024-05-01T12:34:56z", "2024-05-01T12:34:56+0200", "", "2024-05-01T12:34:56Z "})
        EXPECT_FALSE(parseISO8601(bad)) << bad;
}

TEST(Instant, ReferenceSecondsRoundTripExactly)
{
    // Reference seconds count from 2001-01-01T00:00:00Z, which is 978307200 in Unix seconds.
    EXPECT_EQ(unixSeconds(instantFromReferenceSeconds(0)), 978307200.0);
    // The comparison is exact on purpose. Adding 978307200 to 734567890.123456 moves it to a range
    // where doubles are twice as far apart, so going through a double of Unix seconds could lose
    // the last bit.
    for (double s : {0.0, 1.5, 734567890.123456, -12.25}) {
        EXPECT_EQ(referenceSeconds(instantFromReferenceSeconds(s)), s);
    }
}

TEST(Instant, CacheTimestamp)
{
    // A quarter second is exact both in binary and in three decimals, so the parsed instant can be
    // compared with ==.
    const auto instant = instantFromUnixSeconds(1714566896.25);
    EXPECT_EQ(cacheTimestampText(instant), "2024-05-01 12:34:56.250");
    EXPECT_EQ(parseCacheTimestamp("2024-05-01 12:34:56.250"), instant);
    // The milliseconds and the space between date and time are both required, so this form and the
    // ISO one do not accept each other's text.
    EXPECT_FALSE(parseCacheTimestamp("2024-05-01 12:34:56"));
    EXPECT_FALSE(parseCacheTimestamp("2024-05-01T12:34:56.250"));
}

TEST(TimeZone, OffsetsComeFromTheSystemRules)
{
    const auto at = [](const char* iso) { return *parseISO8601(iso); };
    struct Case {
        const char* zone;
        const char* instant;
        // Seconds east of GMT, negative to the west: 19800 is 5 hours 30 minutes.
        int offset;
    };
    // Zones whose rules changed after 2022 are the ones that catch stale rule data.
    for (const auto& c : {Case {"America/Mexico_City", "2024-07-01T12:00:00Z", -6 * 3600},
             Case {"America/New_York", "2024-07-01T12:00:00Z", -4 * 3600},
             Case {"America/New_York", "2024-01-01T12:00:00Z", -5 * 3600},
             Case {"Africa/Cairo", "2024-07-01T12:00:00Z", 3 * 3600},
             Case {"Asia/Kolkata", "2024-07-01T12:00:00Z", 19800}, Case {"UTC", "2024-07-01T12:00:00Z", 0}})
        EXPECT_EQ(TimeZone::named(c.zone)->secondsFromGMT(at(c.instant)), c.offset) << c.zone << " " << c.instant;
}

TEST(TimeZone, LocalTimeAndWeekday)
{
    const auto local = TimeZone::named("Asia/Tokyo")->localTime(*parseISO8601("2024-03-10T23:30:15Z"));
    // Tokyo is nine hours ahead, so 23:30:15 on the 10th becomes 08:30:15 on the 11th. That is a
    // Monday, and the last field counts weekdays from Sunday as 1.
    EXPECT_EQ(local, (LocalDateTime {2024, 3, 11, 8, 30, 15, 2}));
}

TEST(TimeZone, KnownIdentifiers)
{
    EXPECT_TRUE(TimeZone::isKnown("Europe/Berlin"));
    EXPECT_TRUE(TimeZone::isKnown("UTC"));
    EXPECT_FALSE(TimeZone::isKnown("Mars/Olympus"));
    EXPECT_FALSE(TimeZone::isKnown(""));
    const auto ids = TimeZone::knownIdentifiers();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "America/Nuuk"), ids.end());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST(TimeZone, CurrentFollowsTZ)
{
    const vesk::testing::ScopedEnv zone("TZ", "Asia/Tokyo");
    EXPECT_EQ(TimeZone::current().identifier(), "Asia/Tokyo");
    // An unknown name must still yield some zone with an identifier. Which one depends on the
    // machine, so only its presence is checked.
    zone.set("Nowhere/Else");
    EXPECT_FALSE(TimeZone::current().identifier().empty());
}

TEST(TimeZone, ALinkLikeTheSystemsNamesTheZoneItLeadsTo)
{
    const vesk::testing::TempDir folder;
    // Creating a symbolic link does not need its target to exist, which lets the cases below point
    // at a zone that is not there.
    const auto link = [&](const std::string& name, const std::filesystem::path& target) {
        std::filesystem::create_symlink(target, folder.path() / name);
        return (folder.path() / name).string();
    };
    const auto named = [](const std::string& path) {
        const auto zone = TimeZone::linkedBy(path);
        return zone ? zone->identifier() : std::string("none");
    };
    EXPECT_EQ(named(link("utc", "/usr/share/zoneinfo/Etc/UTC")), "Etc/UTC");
    // Relative to the link's folder, as the system's link often is.
    EXPECT_EQ(named(link("berlin", std::filesystem::relative("/usr/share/zoneinfo/Europe/Berlin", folder.path()))),
        "Europe/Berlin");
    // Links are followed through more than one step. This one relies on the link named utc that
    // the first check created.
    EXPECT_EQ(named(link("chain", folder.path() / "utc")), "Etc/UTC");
    // Lying under the zoneinfo folder is not enough: the rest of the path has to be a known zone.
    // The cases after it are a target outside that folder and a path with no link at all.
    EXPECT_EQ(named(link("nowhere", "/usr/share/zoneinfo/Mars/Olympus")), "none");
    EXPECT_EQ(named(link("outside", "/etc/hostname")), "none");
    EXPECT_EQ(named((folder.path() / "missing").string()), "none");
}

TEST(TimeZone, NamesTheTzdataLinksToOneZoneAreTheSameZone)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Etc/UTC", "UTC", true}, {"UTC", "Etc/Zulu", true}, {"Universal", "Etc/Universal", true},
        {"GMT", "Etc/GMT", true}, {"Asia/Calcutta", "Asia/Kolkata", true}, {"Europe/Berlin", "Europe/Berlin", true},
        {"Etc/UTC", "Etc/GMT", false}, // two zones of one offset
        {"Europe/Berlin", "Europe/Paris", false}, {"Mars/Olympus", "UTC", false},
        {"../zoneinfo/UTC", "UTC", false}, // no name outside the tzdata's list is looked up
    };
    for (const auto& c : cases) {
        // Either name may be the alias, or both, as with UTC and Etc/Zulu, which lead to Etc/UTC.
        // The answer must not depend on the order, so each pair is asked both ways.
        EXPECT_EQ(TimeZone::isSameZone(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(TimeZone::isSameZone(c.b, c.a), c.same) << c.b << " " << c.a;
    }
}

// A damaged sync state can hold any finite number of seconds; such instants are written and dated at the
// calendar's ends instead of overflowing the conversion to whole seconds.
TEST(Instant, InstantsBeyondTheCalendarStayOnIt)
{
    // 1e20 exceeds what a 64-bit integer holds, about 9.2e18, so the value has to be limited
    // before it is converted to whole seconds.
    const auto far = instantFromReferenceSeconds(1e20);
    const auto early = instantFromReferenceSeconds(-1e20);
    EXPECT_EQ(iso8601Text(far), "9999-12-31T23:59:59Z");
    EXPECT_EQ(iso8601Text(early), "0001-01-01T00:00:00Z");
    EXPECT_TRUE(parseISO8601(iso8601Text(far)));
    EXPECT_EQ(cacheTimestampText(far), "9999-12-31 23:59:59.999");
    // NaN is neither below nor above any bound, so plain range checks would miss it. It is dated
    // at the early end.
    EXPECT_EQ(cacheTimestampText(instantFromUnixSeconds(std::nan(""))), "0001-01-01 00:00:00.000");
    for (const char* id : {"UTC", "Asia/Tokyo", "America/New_York", "Pacific/Kiritimati"}) {
        const auto zone = *TimeZone::named(id);
        // At the calendar's first second in UTC, clocks in New York would still show the year
        // before, so the local time has to be held at year 1.
        EXPECT_GE(zone.localTime(early).year, 1) << id;
        // Zones east of Greenwich are already in the next year at the last UTC second, so 10000 is
        // allowed.
        EXPECT_LE(zone.localTime(far).year, 10000) << id;
        // 253402300799 is 9999-12-31T23:59:59Z, so later instants use the offset of the calendar's
        // last second.
        EXPECT_EQ(zone.secondsFromGMT(far), zone.secondsFromGMT(instantFromUnixSeconds(253402300799)));
    }
}

// The shortcut for many instants must date every instant as the zone lookup does, also where midnight is skipped
// or repeated, a whole day is skipped, or the instant lies beyond the calendar.
TEST(TimeZone, LocalDaysDateInstantsAsTheLookupDoes)
{
    struct Case {
        const char* zone;
        const char* first;
        const char* last;
    };
    const std::vector<Case> table {
        {"Europe/Berlin", "2024-03-25", "2024-04-05"}, // spring forward at 02:00
        {"America/Havana", "2023-03-08", "2023-03-16"}, // midnight skipped
        {"America/Havana", "2023-11-01", "2023-11-09"}, // 01:00 back to midnight: midnight repeated
        {"America/Sao_Paulo", "2018-10-30", "2018-11-08"}, // midnight skipped
        {"Pacific/Apia", "2011-12-26", "2012-01-03"}, // 30 December 2011 never happened
        {"Asia/Kathmandu", "2024-01-01", "2024-01-04"},
        {"Pacific/Kiritimati", "2024-01-01", "2024-01-04"},
        {"UTC", "0001-01-01", "0001-01-04"},
        {"Pacific/Niue", "9999-12-27", "9999-12-31"},
    };
    for (const auto& c : table) {
        const auto zone = *TimeZone::named(c.zone);
        const auto first = CalendarDay::parse(c.first)->dayNumber();
        const auto last = CalendarDay::parse(c.last)->dayNumber();
        // Built once for a zone and a range of days that includes both ends, then asked about many
        // instants.
        const TimeZone::LocalDays days(zone, first, last);
        std::vector<double> seconds {std::nan(""), -1e15, 1e15, -1e300, 1e300};
        // Samples run from four days before the range to about five after it, so days on both
        // sides are tried as well. A step of 997 seconds drifts through the hours; each step also
        // adds the whole hour at or before it and the half second before that hour, where a change
        // such as Berlin's at 01:00 UTC takes effect.
        for (double s = (static_cast<double>(first) - 4) * 86400; s < (static_cast<double>(last) + 5) * 86400; s += 997)
            for (const double near : {s, std::floor(s / 3600) * 3600 - 0.5, std::floor(s / 3600) * 3600})
                seconds.push_back(near);
        for (const double s : seconds) {
            const auto instant = instantFromUnixSeconds(s);
            const auto expected = CalendarDay::containing(instant, zone).dayNumber();
            // The ordinary lookup supplies the answer. A day before first or after last must give
            // the outside marker and not the nearest day in range.
            const auto wanted = expected >= first && expected <= last ? expected : TimeZone::LocalDays::outside;
            // The first mismatch ends the whole test, since one wrong boundary could otherwise
            // report a long run of samples.
            ASSERT_EQ(days.dayNumber(instant), wanted) << c.zone << " at " << s;
        }
    }
}
