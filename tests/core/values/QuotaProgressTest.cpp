/*
 * Checks how the progress towards a daily goal is worked out from a list of pull requests. Each
 * test builds records, hands them to the constructor with a goal, a repository selection, a day, a
 * time zone and a coverage flag, and then reads the results. The evidence holds the records that
 * count for that day, and the count, headline and reached state go with it. Times are given in UTC
 * while the day is meant in Berlin, so records near midnight decide whether the zone is honoured.
 */
#include <gtest/gtest.h>

#include "support/TestValues.h"

#include <optional>
#include <string>
#include <vector>

#include "settings/QuotaProgress.h"

using namespace vesk;
using vesk::testing::at;
using vesk::testing::day;

namespace {

// A null merge time makes a pull request that is still open. The title follows from the id, while
// number and URL are the same for every record, so only the id tells records apart.
PullRequestRecord pr(std::string id, const char* created, const char* merged, std::string repository = "octo/repo")
{
    return PullRequestRecord {id, 7, "Title " + id, std::move(repository), "https://github.com/octo/repo/pull/7", false,
        at(created), merged ? std::optional<Instant>(at(merged)) : std::nullopt};
}

std::vector<std::string> idsOf(const std::vector<PullRequestRecord>& records)
{
    std::vector<std::string> out;
    for (const auto& record : records)
        out.push_back(record.id);
    return out;
}

// The optional is dereferenced while statics are initialised, so the zone name has to be known
// before any test runs.
const TimeZone berlin = *TimeZone::named("Europe/Berlin");

} // namespace

TEST(QuotaProgress, CountsTodayInTheSettingsZone)
{
    // 23:30 and 00:30 in Berlin (UTC+1 in January) both fall on 2024-01-15 in UTC.
    const std::vector<PullRequestRecord> records {
        pr("late-today", "2024-01-10T09:00:00Z", "2024-01-15T22:30:00Z"),
        pr("early-tomorrow", "2024-01-10T09:00:00Z", "2024-01-15T23:30:00Z"),
        pr("morning", "2024-01-15T07:00:00Z", "2024-01-15T08:00:00Z"), pr("open", "2024-01-15T09:00:00Z", nullptr),
        pr("yesterday-late-utc", "2024-01-14T20:00:00Z", "2024-01-14T23:10:00Z"), // 00:10 on the 15th in Berlin
    };
    // The 15th in Berlin runs from 23:00 UTC on the 14th to 23:00 UTC on the 15th. That takes in
    // 22:30 and the previous evening's 23:10 but not 23:30. The evidence is ordered by merge time,
    // newest first.
    const QuotaProgress merged(Goal {Metric::prsMerged, 3}, {}, records, day("2024-01-15"), berlin, true);
    EXPECT_EQ(idsOf(merged.evidence()), (std::vector<std::string> {"late-today", "morning", "yesterday-late-utc"}));
    EXPECT_EQ(merged.count(), 3);
    EXPECT_EQ(merged.metric(), Metric::prsMerged);
    EXPECT_EQ(merged.target(), 3);
    EXPECT_EQ(merged.scopeLabel(), "all readable repositories");
    EXPECT_TRUE(merged.coverageComplete());
    EXPECT_TRUE(merged.isReached());

    // For opened pull requests the creation time counts, so "open" at 09:00 comes before "morning"
    // at 07:00. "yesterday-late-utc" was created at 21:00 Berlin time on the 14th and stays out.
    // Two of one is enough for the target, yet incomplete coverage keeps the goal from being
    // reached.
    const QuotaProgress opened(Goal {Metric::prsOpened, 1}, {}, records, day("2024-01-15"), berlin, false);
    EXPECT_EQ(idsOf(opened.evidence()), (std::vector<std::string> {"open", "morning"}));
    EXPECT_FALSE(opened.isReached()); // coverage incomplete
    EXPECT_FALSE(opened.coverageComplete());
}

TEST(QuotaProgress, RepositoriesDuplicatesAndLabel)
{
    // The first two records share an id and must count once.
    const std::vector<PullRequestRecord> records {
        pr("a", "2024-01-15T07:00:00Z", "2024-01-15T10:00:00Z", "Octo/Repo"),
        pr("a", "2024-01-15T07:00:00Z", "2024-01-15T10:00:00Z", "Octo/Repo"),
        pr("b", "2024-01-15T07:00:00Z", "2024-01-15T11:00:00Z", "octo/other"),
        pr("c", "2024-01-15T07:00:00Z", "2024-01-15T12:00:00Z", "elsewhere/x"),
    };
    const QuotaProgress one(Goal {Metric::prsMerged, 1}, {"octo/REPO"}, records, day("2024-01-15"), berlin, true);
    EXPECT_EQ(idsOf(one.evidence()), std::vector<std::string> {"a"});
    EXPECT_EQ(one.scopeLabel(), "octo/REPO"); // as passed, not lower-cased

    const QuotaProgress two(
        Goal {Metric::prsMerged, 5}, {"Octo/Repo", "OCTO/OTHER"}, records, day("2024-01-15"), berlin, true);
    // "b" was merged at 11:00 and "a" at 10:00, so the newer one leads whatever the order of the
    // selection.
    EXPECT_EQ(idsOf(two.evidence()), (std::vector<std::string> {"b", "a"}));
    EXPECT_EQ(two.scopeLabel(), "2 repositories");
    EXPECT_FALSE(two.isReached());

    EXPECT_EQ(QuotaProgress(Goal {Metric::prsMerged, 1}, {}, {}, day("2024-01-15"), berlin, true).count(), 0);
}

TEST(QuotaProgress, HeadlineAndReached)
{
    struct Case {
        Metric metric;
        std::int64_t target;
        int merges;
        bool coverage;
        const char* headline;
        bool reached;
    };
    // The headline shows the real count even above the target, as in "2 / 1", and a goal counts as
    // reached only with enough pull requests and full coverage.
    for (const auto& c : {
             Case {Metric::prsMerged, 3, 2, true, "Daily vesk quota: 2 / 3 authored PRs merged", false},
             Case {Metric::prsOpened, 3, 2, true, "Daily vesk quota: 2 / 3 PRs opened", false},
             Case {Metric::prsOpened, 2, 2, true, "Daily vesk quota: 2 / 2 PRs opened", true},
             Case {Metric::prsOpened, 1, 2, false, "Daily vesk quota: 2 / 1 PRs opened", false},
             Case {Metric::prsMerged, 1, 0, true, "Daily vesk quota: 0 / 1 authored PRs merged", false},
         }) {
        std::vector<PullRequestRecord> records;
        // Distinct ids keep the records from being merged as duplicates, and each is both created
        // and merged on the day, so one list serves either metric.
        for (int i = 0; i < c.merges; ++i)
            records.push_back(pr("pr" + std::to_string(i), "2024-01-15T09:00:00Z", "2024-01-15T10:00:00Z"));
        const QuotaProgress progress(Goal {c.metric, c.target}, {}, records, day("2024-01-15"), berlin, c.coverage);
        EXPECT_EQ(progress.headline(), c.headline);
        EXPECT_EQ(progress.isReached(), c.reached) << c.headline;
    }
}

TEST(QuotaProgress, Equality)
{
    const std::vector<PullRequestRecord> records {pr("a", "2024-01-15T07:00:00Z", "2024-01-15T10:00:00Z")};
    // Each comparison below changes one constructor argument against this base.
    const QuotaProgress base(Goal {Metric::prsMerged, 1}, {}, records, day("2024-01-15"), berlin, true);
    EXPECT_EQ(base, QuotaProgress(Goal {Metric::prsMerged, 1}, {}, records, day("2024-01-15"), berlin, true));
    EXPECT_NE(base, QuotaProgress(Goal {Metric::prsMerged, 1}, {}, records, day("2024-01-15"), berlin, false));
    EXPECT_NE(base, QuotaProgress(Goal {Metric::prsMerged, 2}, {}, records, day("2024-01-15"), berlin, true));
    // The only record is in octo/repo, so the evidence is the same with and without the selection,
    // and the scope alone must make the two unequal.
    EXPECT_NE(
        base, QuotaProgress(Goal {Metric::prsMerged, 1}, {"octo/repo"}, records, day("2024-01-15"), berlin, true));
    EXPECT_NE(base, QuotaProgress(Goal {Metric::prsMerged, 1}, {}, records, day("2024-01-16"), berlin, true));
}

// The statement runs in a child process that has to end; an exception leaving the constructor
// would not pass. The empty pattern accepts whatever is printed to stderr.
TEST(QuotaProgressDeathTest, AGoalOfContributionsStopsTheProgram)
{
    EXPECT_DEATH(QuotaProgress(Goal {Metric::contributions, 1}, {}, {}, day("2024-01-15"), berlin, true), "");
}
