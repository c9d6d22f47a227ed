/*
 * Checks which entries the provider lays out for a snapshot, when it asks for a reload, and how
 * often it reads the file. Small helpers supply clocks, snapshots and runs of minute marks, so
 * expected dates are worked out from the sync time and compared exactly. A table covers the
 * timelines with a clock that stands still; a second test lets the clock move between two
 * readings; the last counts calls of a reader whose result changes on the way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/TestValues.h"
#include "widget-tests/WidgetTestSupport.h"
#include "widget/SnapshotProvider.h"

namespace vesk {
namespace {

using testing::at;

const Instant kNow = at("2025-03-07T14:00:00Z");

// A clock that answers each read with the next instant given, then stays at the last one.
SnapshotProvider::Clock readings(std::vector<Instant> instants)
{
    // The position sits behind a shared pointer because the lambda's own captures are const and
    // the clock may be copied: copies then advance one common position.
    auto next = std::make_shared<std::size_t>(0);
    return [instants = std::move(instants), next] {
        // `instants` must not be empty: the size minus one would wrap around and index 0 would be
        // read from an empty vector.
        const Instant value = instants[std::min(*next, instants.size() - 1)];
        ++*next;
        return value;
    };
}

SnapshotProvider::Clock fixed(Instant now)
{
    return [now] { return now; };
}

// A null argument gives a snapshot that exists but has never synced, which is a different case
// from having no snapshot at all.
std::optional<DashboardSnapshot> syncedAt(std::optional<Instant> synced)
{
    DashboardSnapshot snapshot = testing::syncedSnapshot(kNow);
    snapshot.lastSuccessfulSync = synced;
    return snapshot;
}

// The first mark counts, so 60 marks end 59 minutes after `first`.
std::vector<Instant> minuteMarks(Instant first, int count)
{
    std::vector<Instant> marks;
    for (int i = 0; i < count; ++i)
        marks.push_back(first + Seconds {60.0 * i});
    return marks;
}

TEST(SnapshotProvider, TimelinesOfEveryCase)
{
    struct Case {
        const char* what;
        std::optional<DashboardSnapshot> snapshot;
        std::vector<Instant> dates;
        Instant reloadAfter;
    };
    // The sync was at 13:55, so the marks run from 14:01 to 15:00. With the entry for now in front
    // that makes 61 dates, and the reload falls on the last one.
    std::vector<Instant> fiveMinutes {kNow};
    for (const Instant mark : minuteMarks(kNow - Seconds {300} + Seconds {360}, 60))
        fiveMinutes.push_back(mark);
    // The sync was at 13:54:30 and marks keep its seconds: they run from 14:00:30 to 14:59:30.
    std::vector<Instant> fiveAndAHalf {kNow};
    for (const Instant mark : minuteMarks(kNow - Seconds {330} + Seconds {360}, 60))
        fiveAndAHalf.push_back(mark);
    // The sync is at 16:00, so after the entry for 14:00 nothing follows until 16:01; the last
    // mark and the reload are at 17:00.
    const Instant ahead = kNow + Seconds {7200};
    std::vector<Instant> aheadDates {kNow};
    for (const Instant mark : minuteMarks(ahead + Seconds {60}, 60))
        aheadDates.push_back(mark);
    // A sync on the dot of now: the first mark is a whole minute later.
    std::vector<Instant> justNow {kNow};
    for (const Instant mark : minuteMarks(kNow + Seconds {60}, 60))
        justNow.push_back(mark);

    const std::vector<Case> cases {
        {"no file", std::nullopt, {kNow}, kNow + Seconds {1800}},
        {"never synced", syncedAt(std::nullopt), {kNow}, kNow + Seconds {1800}},
        {"synced 5 minutes ago: sync + 6 ... sync + 65 minutes", syncedAt(kNow - Seconds {300}), fiveMinutes,
            kNow - Seconds {300} + Seconds {65 * 60}},
        {"synced 5:30 ago: the first mark 30 s after now", syncedAt(kNow - Seconds {330}), fiveAndAHalf,
            kNow + Seconds {30 + 59 * 60}},
        {"synced 2 hours ahead of the clock: sync + 1 ... sync + 60 minutes", syncedAt(ahead), aheadDates,
            ahead + Seconds {3600}},
        {"synced exactly now", syncedAt(kNow), justNow, kNow + Seconds {3600}},
        {"synced a day ago: the marks still start within a minute", syncedAt(kNow - Seconds {86400 + 10}),
            [] {
                // 86,410 seconds are 1,440 whole minutes and 10 seconds, so the next full minute
                // since the sync comes 50 seconds after now.
                std::vector<Instant> dates {kNow};
                for (const Instant mark : minuteMarks(kNow + Seconds {50}, 60))
                    dates.push_back(mark);
                return dates;
            }(),
            kNow + Seconds {50 + 59 * 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SnapshotTimeline timeline = SnapshotProvider::timeline(c.snapshot, fixed(kNow));
        std::vector<Instant> dates;
        for (const auto& entry : timeline.entries) {
            dates.push_back(entry.date);
            // Every entry carries the snapshot read, the same one.
            ASSERT_EQ(entry.snapshot != nullptr, c.snapshot.has_value());
            // Compares the pointers, not the contents: the entries share one snapshot object, or
            // are all null when there was none. Its contents are compared once below.
            EXPECT_EQ(entry.snapshot, timeline.entries.front().snapshot);
        }
        EXPECT_EQ(dates, c.dates);
        EXPECT_EQ(timeline.reloadAfter, c.reloadAfter);
        if (c.snapshot) {
            EXPECT_EQ(*timeline.entries.front().snapshot, *c.snapshot);
        }
    }
}

TEST(SnapshotProvider, TheReloadComesFromASecondReadingOfTheClock)
{
    // No sync: one entry at the first reading, the reload half an hour after the second.
    const Instant later = kNow + Seconds {2};
    auto timeline = SnapshotProvider::timeline(syncedAt(std::nullopt), readings({kNow, later}));
    ASSERT_EQ(timeline.entries.size(), 1u);
    EXPECT_EQ(timeline.entries[0].date, kNow);
    EXPECT_EQ(timeline.reloadAfter, later + Seconds {1800});

    // A sync: the marks come from the first reading; the later of the last mark and the second reading plus
    // half an hour wins.
    timeline = SnapshotProvider::timeline(syncedAt(kNow - Seconds {300}), readings({kNow, kNow + Seconds {3000}}));
    EXPECT_EQ(timeline.entries.size(), 61u);
    EXPECT_EQ(timeline.entries.back().date, kNow + Seconds {60 * 60});
    EXPECT_EQ(timeline.reloadAfter, kNow + Seconds {4800});
}

TEST(SnapshotProvider, RequestsReadTheFileEachTimeAndThePlaceholderReadsNothing)
{
    int reads = 0;
    std::optional<DashboardSnapshot> file;
    // Captures by reference, so assigning `file` between calls changes what the next read finds,
    // and `reads` counts the calls made through either request.
    const SnapshotProvider::Reader read = [&] {
        ++reads;
        return file;
    };

    // Nothing to read: the gallery's snapshot request shows the placeholder, the timeline shows no data.
    auto entry = SnapshotProvider::snapshot(read, fixed(kNow));
    EXPECT_EQ(entry.date, kNow);
    ASSERT_TRUE(entry.snapshot);
    EXPECT_EQ(*entry.snapshot, DashboardSnapshot::placeholder());
    EXPECT_FALSE(SnapshotProvider::timeline(read, fixed(kNow)).entries.front().snapshot);
    // One read for the snapshot request and one for the timeline: neither reuses the other's
    // result.
    EXPECT_EQ(reads, 2);

    file = syncedAt(kNow - Seconds {60});
    entry = SnapshotProvider::snapshot(read, fixed(kNow));
    ASSERT_TRUE(entry.snapshot);
    EXPECT_EQ(*entry.snapshot, *file);
    EXPECT_EQ(*SnapshotProvider::timeline(read, fixed(kNow)).entries.front().snapshot, *file);
    EXPECT_EQ(reads, 4);

    // Takes a clock but no reader, so it returns the placeholder although `file` now holds a
    // snapshot, and the count stays at four.
    entry = SnapshotProvider::placeholder(fixed(kNow));
    EXPECT_EQ(entry.date, kNow);
    EXPECT_EQ(*entry.snapshot, DashboardSnapshot::placeholder());
    EXPECT_EQ(reads, 4);
}

} // namespace
} // namespace vesk
