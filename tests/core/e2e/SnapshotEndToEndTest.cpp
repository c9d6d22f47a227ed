#include <gtest/gtest.h>

#include <map>

#include "e2e/SyncFixture.h"
#include "snapshot/SharedSnapshot.h"
#include "snapshot/SnapshotBuilder.h"
#include "support/ScopedEnv.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

struct SnapshotEndToEnd : SyncFixture {
    // Merged pull requests per UTC day, straight from what the simulated GitHub holds.
    std::map<CalendarDay, std::int64_t> mergedPerDay() const
    {
        std::map<CalendarDay, std::int64_t> counts;
        for (const auto& pr : github.pullRequests("octo"))
            if (pr.mergedAt)
                ++counts[CalendarDay::containing(*pr.mergedAt, TimeZone::utc())];
        return counts;
    }
};

} // namespace

TEST_F(SnapshotEndToEnd, ASyncFillsTheCacheAndTheSharedFileShowsIt)
{
    givePullRequests("octo", 2000);
    const auto report = run("", {token("t1", kOctoToken)});
    ASSERT_FALSE(report.calendarError);
    ASSERT_FALSE(report.pullRequestError);

    DashboardSettings settings;
    settings.login = report.login;
    settings.timeZoneID = "UTC";
    settings.metric = Metric::prsMerged;
    settings.rangeDays = 30;
    settings.averageWindow = 7;
    settings.goal = Goal {Metric::prsMerged, 1};
    const Instant t = now();
    auto snapshot = SnapshotBuilder::build(settings, *cache, true, {}, t, 1, "en_US");
    snapshot.writerBuild = BuildStamp::current();

    // Points: the last 30 days, each day's merges as GitHub holds them; today still open.
    const auto merged = mergedPerDay();
    const auto today = CalendarDay::containing(t, TimeZone::utc());
    ASSERT_EQ(snapshot.points.size(), 30u);
    EXPECT_EQ(snapshot.points.back().day, today);
    EXPECT_TRUE(snapshot.points.back().isIncomplete);
    std::int64_t total = 0;
    for (const auto& point : snapshot.points) {
        const auto it = merged.find(point.day);
        EXPECT_EQ(point.count, it == merged.end() ? 0 : it->second) << point.day.description();
        total += point.count.value_or(0);
    }
    EXPECT_GT(total, 0);

    // The quota counts today's merges with complete coverage; the contributions panel shows the calendar.
    ASSERT_TRUE(snapshot.quota);
    const auto todayMerged = merged.contains(today) ? merged.at(today) : 0;
    EXPECT_EQ(snapshot.quota->count, todayMerged);
    EXPECT_EQ(snapshot.quota->evidence.size(), static_cast<std::size_t>(todayMerged));
    EXPECT_TRUE(snapshot.quota->coverageComplete);
    EXPECT_EQ(snapshot.quota->isReached, todayMerged >= 1);
    const auto& medium = snapshot.widgets.at(1);
    ASSERT_EQ(medium.points.size(), 7u);
    for (const auto& point : medium.points)
        EXPECT_EQ(point.count, SimulatedGitHub::contributionsOn(point.day)) << point.day.description();

    EXPECT_EQ(snapshot.sourceLabel, "GitHub search API");
    EXPECT_EQ(snapshot.tier, SnapshotTier::token);
    EXPECT_EQ(snapshot.lastSuccessfulSync, t);
    EXPECT_TRUE(snapshot.notices.empty());

    // The widget's file (its shared folder inside the test's own temporary folder) holds exactly that snapshot,
    // stamped with the sync time; a rebuild changes nothing.
    const ScopedEnv shared("XDG_DATA_HOME", (folder.path() / "data").c_str());
    EXPECT_EQ(SharedSnapshot::write(snapshot), SharedSnapshot::WriteResult::written);
    const auto read = SharedSnapshot::read();
    ASSERT_TRUE(read);
    auto expected = snapshot;
    expected.generatedAt = t;
    EXPECT_EQ(*read, expected);
    auto rebuilt = SnapshotBuilder::build(settings, *cache, true, {}, t + Seconds {60}, 1, "en_US");
    rebuilt.writerBuild = BuildStamp::current();
    EXPECT_EQ(SharedSnapshot::write(rebuilt), SharedSnapshot::WriteResult::unchanged);
}
