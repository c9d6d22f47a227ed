/*
 * Checks the dashboard snapshot that `SnapshotBuilder` makes from settings, a measurement cache,
 * the token state and a list of problems. The fixture gives each test a fresh cache file and
 * settings; `fill` writes known rows and `build` runs the builder at one fixed time, so counts and
 * day borders are predictable. A test usually fills, changes settings and builds again, since the
 * static `build` follows the settings on each call. One test uses a lasting builder instead and
 * compares its `rebuild` with a fresh build.
 */
#include <gtest/gtest.h>

#include "support/TestValues.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "settings/QuotaProgress.h"
#include "snapshot/SnapshotBuilder.h"
#include "snapshot/SnapshotNotices.h"
#include "support/TempDir.h"

using namespace vesk;
using vesk::testing::at;
using vesk::testing::day;

namespace {

// Tuesday 2024-03-05, 12:00 in Berlin.
const Instant now = at("2024-03-05T11:00:00Z");

PullRequestRecord pr(std::string id, std::string_view created, std::optional<std::string_view> merged = {},
    std::string repo = "octo/repo")
{
    PullRequestRecord r;
    r.id = std::move(id);
    r.number = 1;
    // This reads `r.id`, because the parameter `id` has already been moved from.
    r.title = "PR " + r.id;
    r.repository = std::move(repo);
    r.url = "https://github.com/" + r.repository + "/pull/1";
    r.createdAt = at(created);
    if (merged)
        r.mergedAt = at(*merged);
    return r;
}

class SnapshotBuilderTest : public ::testing::Test {
protected:
    SnapshotBuilderTest()
        : cache(dir.path() / "cache.sqlite")
    {
        settings.login = "octo";
        settings.timeZoneID = "Europe/Berlin";
    }

    // Every day of the last 400 has a calendar count of 2; pull requests are covered from 100 days back.
    void fill(CalendarSource source, Instant syncedAt, bool incomplete = false)
    {
        // The reset ties the cache to the account "octo" and has to come before the rows are
        // written. The builder shows these rows only while `settings.login` names that account.
        cache.reset("octo");
        CalendarCounts counts;
        for (const auto& d : CalendarDay::range(day("2024-03-05").adding(-400), day("2024-03-05")))
            counts[d] = 2;
        // Calendar and pull requests get the same sync time, so a test can make both stale with
        // one argument.
        cache.replaceCalendar(counts, source, syncedAt);
        cache.replacePullRequests(
            {pr("A", "2024-03-05T08:00:00Z", "2024-03-05T09:00:00Z"),
                pr("B", "2024-03-04T08:00:00Z", "2024-03-05T10:00:00Z", "Octo/Other"), pr("C", "2024-03-01T08:00:00Z")},
            at("2023-11-26T00:00:00Z"), incomplete, {}, syncedAt);
    }

    DashboardSnapshot build(
        bool tokenUsable = true, std::vector<std::string> problems = {}, std::int64_t firstWeekday = 1)
    {
        return SnapshotBuilder::build(settings, cache, tokenUsable, problems, now, firstWeekday, "en_US");
    }

    // Members are built in this order and destroyed in reverse. The folder must stay before
    // `cache`, whose file lies in it.
    vesk::testing::TempDir dir;
    MeasurementCache cache;
    DashboardSettings settings;
};

} // namespace

TEST_F(SnapshotBuilderTest, NoLoginGivesThePlaceholder)
{
    // The cache is full and a problem is passed in, yet an empty login outranks both and the
    // problem is not shown.
    fill(CalendarSource::graphQL, now);
    settings.login.clear();
    EXPECT_EQ(build(true, {"problem"}), DashboardSnapshot::placeholder());
}

TEST_F(SnapshotBuilderTest, ContributionsWithAveragesAndPanels)
{
    fill(CalendarSource::graphQL, now - Seconds {2700});
    settings.rangeDays = 30;
    settings.averageWindow = 7;
    const auto s = build();
    ASSERT_EQ(s.points.size(), 30u);
    EXPECT_EQ(s.points.back().day, day("2024-03-05"));
    EXPECT_TRUE(s.points.back().isIncomplete);
    // Today is still running, so it gets no average. The first point does have one, because the
    // seven-day window can reach back to cached days before the displayed range.
    EXPECT_FALSE(s.points.back().average);
    EXPECT_EQ(s.points.front().average, 2.0);
    EXPECT_EQ(s.todayCount, 2);
    EXPECT_EQ(s.sourceLabel, "GitHub GraphQL API");
    EXPECT_EQ(s.scopeLabel, "Account-wide");
    EXPECT_TRUE(s.notices.empty()); // exactly 2700 s is not stale
    EXPECT_EQ(s.tier, SnapshotTier::token);
    ASSERT_EQ(s.widgets.size(), 3u);
    // The first widget carries only today's number and no series.
    EXPECT_TRUE(s.widgets[0].points.empty());
    EXPECT_EQ(s.widgets[0].todayCount, 2);
    EXPECT_EQ(s.widgets[1].points.size(), 7u);
    // The grid begins on the first day of a week. With Sunday first, Tuesday is the third day, so
    // four full weeks plus 3 days make 31 points.
    EXPECT_EQ(s.widgets[2].points.size(), 29u + 2); // Tuesday, Sunday-first weeks
    EXPECT_EQ(s.theme, settings.theme);

    settings.rangeDays = 365;
    settings.averageWindow = 30;
    EXPECT_EQ(build().points.size(), 365u);
    // An empty range also leaves the main view without a count for today. The widgets have windows
    // of their own and keep their points.
    settings.rangeDays = 0;
    const auto none = build();
    EXPECT_TRUE(none.points.empty());
    EXPECT_FALSE(none.todayCount);
    EXPECT_EQ(none.widgets[1].points.size(), 7u);
    settings.averageWindow = 0;
    settings.rangeDays = 30;
    EXPECT_FALSE(build().points.front().average);
}

TEST_F(SnapshotBuilderTest, NoticesInOrder)
{
    // One second past the limit of 2700 s makes the data stale, and the notice gives the age in
    // whole minutes, 45.
    fill(CalendarSource::profilePage, now - Seconds {2701});
    settings.goal = Goal {Metric::prsMerged, 1};
    const auto s = build(false, {"Keyring problem"});
    EXPECT_EQ(s.sourceLabel, "GitHub profile page (unofficial)");
    // The order is part of the contract: problems from outside first, then the source, then
    // staleness, then the quota.
    EXPECT_EQ(s.notices,
        (std::vector<std::string> {
            "Keyring problem",
            "Username only: read from your public profile page. Add a token for PR stats.",
            "Data is stale; last synced 45 minutes ago.",
            "The daily PR quota needs a GitHub token.",
        }));
    EXPECT_EQ(s.tier, SnapshotTier::usernameOnly);
    EXPECT_FALSE(s.quota);
}

TEST_F(SnapshotBuilderTest, RepeatedProblemsShowOnce)
{
    // Offline, the calendar and the one token fail with the same message.
    fill(CalendarSource::graphQL, now);
    // The first occurrence keeps its place and the later repeat is dropped.
    const auto s = build(true, {"GitHub is unreachable.", "Keyring problem", "GitHub is unreachable."});
    EXPECT_EQ(s.notices, (std::vector<std::string> {"GitHub is unreachable.", "Keyring problem"}));
}

TEST_F(SnapshotBuilderTest, AnotherAccountsCacheReadsAsNotSynced)
{
    // The rows are three days old but belong to another account, so the snapshot says that nothing
    // is synced instead of calling the data stale.
    fill(CalendarSource::graphQL, now - Seconds {86400 * 3});
    settings.login = "mona";
    settings.goal = Goal {Metric::prsMerged, 1};
    const auto s = build(true, {"p"});
    // Here the builder's own notice comes before the problems passed in.
    EXPECT_EQ(s.notices, (std::vector<std::string> {SnapshotBuilder::notSyncedNotice("mona"), "p"}));
    EXPECT_EQ(s.sourceLabel, "Not synced yet");
    EXPECT_FALSE(s.lastSuccessfulSync);
    EXPECT_FALSE(s.points.back().count);
    EXPECT_FALSE(s.quota);
    EXPECT_EQ(SnapshotBuilder::notSyncedNotice("dev42"), "No data for @dev42 yet. It appears after the next sync.");
}

TEST_F(SnapshotBuilderTest, PullRequestMetrics)
{
    fill(CalendarSource::graphQL, now);
    settings.metric = Metric::prsMerged;
    settings.rangeDays = 30;
    auto s = build();
    EXPECT_EQ(s.sourceLabel, "GitHub search API");
    EXPECT_EQ(s.scopeLabel, "all readable repositories");
    // A and B were both merged today. Yesterday had no merge but lies inside the covered period,
    // so it reads as 0 and not as missing.
    EXPECT_EQ(s.todayCount, 2);
    EXPECT_EQ(s.points[s.points.size() - 2].count, 0);

    // Repository names match without regard to case. This filter keeps A and drops B, which is in
    // "Octo/Other".
    settings.repositories = {"OCTO/REPO"};
    EXPECT_EQ(build().todayCount, 1);

    const auto noToken = build(false);
    EXPECT_EQ(noToken.sourceLabel, "Needs a GitHub token");
    EXPECT_EQ(noToken.scopeLabel, "");
    EXPECT_FALSE(noToken.lastSuccessfulSync);
    EXPECT_EQ(noToken.notices, std::vector<std::string> {SnapshotNotices::tokenNeeded(Metric::prsMerged)});
    // Without a token the cached rows are not shown, and the counts are missing rather than 0,
    // which would claim a day without merges.
    for (const auto& p : noToken.points)
        EXPECT_FALSE(p.count);
    EXPECT_EQ(SnapshotNotices::tokenNeeded(Metric::contributions),
        "Contributions needs a GitHub token. Add one in Settings.");
}

TEST_F(SnapshotBuilderTest, Quota)
{
    fill(CalendarSource::graphQL, now);
    settings.goal = Goal {Metric::prsMerged, 2};
    auto s = build();
    ASSERT_TRUE(s.quota);
    EXPECT_EQ(s.quota->headline, "Daily vesk quota: 2 / 2 authored PRs merged");
    EXPECT_TRUE(s.quota->isReached);
    ASSERT_EQ(s.quota->evidence.size(), 2u);
    // B was merged at 10:00 and A at 09:00.
    EXPECT_EQ(s.quota->evidence[0].id, "B"); // newest merge first

    // The same two merges meet the goal of 2, but with incomplete coverage the quota does not
    // report it as reached.
    fill(CalendarSource::graphQL, now, true);
    s = build();
    EXPECT_FALSE(s.quota->isReached);
    EXPECT_FALSE(s.quota->coverageComplete);
    EXPECT_TRUE(s.notices.empty()); // the contributions metric shows no incomplete notice

    settings.goal = Goal {Metric::contributions, 3};
    EXPECT_FALSE(build().quota);
    EXPECT_EQ(build(false).notices.back(), "The daily PR quota needs a GitHub token.");
}

TEST_F(SnapshotBuilderTest, WidgetWindows)
{
    fill(CalendarSource::graphQL, now);
    settings.widgets.large.chartStyle = ChartStyle::columns;
    // A window of 45 days is not taken as it stands and gives 90 points, while 30 below is used as
    // given.
    settings.widgets.large.windowDays = 45;
    EXPECT_EQ(build().widgets[2].points.size(), 90u);
    settings.widgets.large.windowDays = 30;
    EXPECT_EQ(build().widgets[2].points.size(), 30u);
    settings.widgets.large.chartStyle = ChartStyle::grid;
    // Weekday 3 is Tuesday, so the current week adds one day to four full weeks: 28 + 1 = 29. With
    // Wednesday first, today is the seventh day: 28 + 7 = 35.
    EXPECT_EQ(build(true, {}, 3).widgets[2].points.size(), 29u); // today is the first day of a Tuesday week
    EXPECT_EQ(build(true, {}, 4).widgets[2].points.size(), 35u);
    settings.widgets.medium.metric = Metric::prsOpened;
    const auto s = build();
    // Only A was created today. The other widget keeps its own metric and still agrees with the
    // main series.
    EXPECT_EQ(s.widgets[1].todayCount, 1);
    EXPECT_EQ(s.widgets[2].points.back().count, s.points.back().count);
}

TEST_F(SnapshotBuilderTest, HugeStoredRangesAreBounded)
{
    fill(CalendarSource::graphQL, now);
    settings.rangeDays = 800000;
    // This is close to the signed 64-bit maximum of about 9.22e18, so even doubling it would
    // overflow. The series stops at 3660 points, while `rangeDays` still reports the stored
    // setting.
    settings.averageWindow = 9'000'000'000'000'000'000;
    const auto s = build();
    EXPECT_EQ(s.points.size(), 3660u);
    EXPECT_EQ(s.rangeDays, 800000);
}

TEST_F(SnapshotBuilderTest, RebuildingReadsTheCacheOnlyAfterAWrite)
{
    fill(CalendarSource::graphQL, now);
    settings.goal = Goal {Metric::prsMerged, 2};
    SnapshotBuilder builder;
    // Both lambdas pass the same arguments, so a difference can come only from what `builder` kept
    // between calls.
    const auto rebuild = [&] { return builder.rebuild(settings, cache, true, {"p"}, now, 1, "en_US"); };
    const auto fresh = [&] { return SnapshotBuilder::build(settings, cache, true, {"p"}, now, 1, "en_US"); };
    // The settings change here without a write to the cache. Kept rows must therefore be counted
    // anew for each metric and repository filter.
    for (const auto metric : {Metric::prsMerged, Metric::contributions, Metric::prsOpened}) {
        settings.metric = metric;
        settings.repositories
            = metric == Metric::prsOpened ? std::vector<std::string> {"octo/other"} : std::vector<std::string> {};
        EXPECT_EQ(rebuild(), fresh()) << enumText(metric);
    }

    // Rows changed behind the cache's back are seen by a fresh build only: the builder did not read again.
    const auto kept = rebuild();
    // The rows go through a second connection to the same file, which the `cache` object does not
    // notice.
    SQLite::Database(dir.path() / "cache.sqlite", SQLite::OPEN_READWRITE).exec("DELETE FROM pull_requests");
    EXPECT_NE(fresh(), kept);
    EXPECT_EQ(rebuild(), kept);

    // Any write through the cache moves its version, and the next rebuild reads again.
    cache.upsertPullRequests({}, at("2023-11-26T00:00:00Z"), false, {}, now);
    EXPECT_EQ(rebuild(), fresh());
    // An optional equals 0 only when it holds a value, so this also proves that today is covered
    // and not missing.
    EXPECT_TRUE(rebuild().points.back().count == 0);

    // So does another cache.
    MeasurementCache other;
    // This cache has an account but no rows, so rows kept from the first one would show up as a
    // difference.
    other.reset("octo");
    const auto otherSnapshot = builder.rebuild(settings, other, true, {"p"}, now, 1, "en_US");
    EXPECT_EQ(otherSnapshot, SnapshotBuilder::build(settings, other, true, {"p"}, now, 1, "en_US"));
    EXPECT_NE(otherSnapshot, kept);
}

// The cache's rows come in storage order; the quota still lists equal merge times by creation, as the sorted read
// would give them.
TEST_F(SnapshotBuilderTest, QuotaEvidenceDoesNotDependOnStorageOrder)
{
    cache.reset("octo");
    // "second" is stored before "first" and both merged at 10:00, so storage order would put them
    // the wrong way round. "first" was created a day earlier and wins the tie; "newest" leads with
    // its merge at 10:30.
    cache.replacePullRequests({pr("second", "2024-03-04T09:00:00Z", "2024-03-05T10:00:00Z"),
                                  pr("first", "2024-03-03T09:00:00Z", "2024-03-05T10:00:00Z"),
                                  pr("newest", "2024-03-05T08:00:00Z", "2024-03-05T10:30:00Z")},
        at("2023-11-26T00:00:00Z"), false, {}, now);
    settings.goal = Goal {Metric::prsMerged, 5};
    const auto s = build();
    ASSERT_TRUE(s.quota);
    std::vector<std::string> ids;
    for (const auto& e : s.quota->evidence)
        ids.push_back(e.id);
    // The expected list comes from the cache's sorted read, without the builder. The literal list
    // below then guards against both being wrong in the same way.
    const QuotaProgress expected(
        *settings.goal, {}, cache.pullRequests(), day("2024-03-05"), settings.timeZone(), true);
    std::vector<std::string> expectedIDs;
    for (const auto& r : expected.evidence())
        expectedIDs.push_back(r.id);
    EXPECT_EQ(ids, expectedIDs);
    EXPECT_EQ(ids, (std::vector<std::string> {"newest", "first", "second"}));
}
