/*
 * Checks the path from pull request records and contribution counts to the daily series and their
 * moving averages. A scope fixes metric, repositories and time zone, then turns records into one
 * count per requested day, or lists the records behind one day. Throughout, an empty count means
 * the day is not known and 0 means it is known to have had nothing; the average keeps that
 * difference by giving no value for a window with a gap. The helpers at the top reduce results to
 * counts or ids so that expectations stay short.
 */
#include <gtest/gtest.h>

#include "support/TestValues.h"

#include "model/ContributionSeries.h"
#include "model/MeasurementError.h"
#include "model/Metric.h"
#include "model/MovingAverage.h"
#include "model/PullRequestRecord.h"
#include "model/PullRequestScope.h"
#include "text/Text.h"

using namespace vesk;
using vesk::testing::at;
using vesk::testing::day;

namespace {

PullRequestRecord pr(
    std::string id, const char* created, const char* merged = nullptr, std::string repository = "octo/repo")
{
    // Number and link are the same for every record, whatever the repository, so tests tell
    // records apart by id. Without a merge time the record is an unmerged pull request.
    return PullRequestRecord {id, 7, "Title " + id, std::move(repository), "https://github.com/octo/repo/pull/7", false,
        at(created), merged ? std::optional<Instant>(at(merged)) : std::nullopt};
}

TimeZone zone(const char* id)
{
    // Dereferenced unchecked: the name must exist in the system's time zone data.
    return *TimeZone::named(id);
}

std::vector<std::optional<std::int64_t>> countsOf(const std::vector<DailyCount>& series)
{
    // Drops the days and keeps the order, so a comparison also checks that counts come back in the
    // order of the requested days.
    std::vector<std::optional<std::int64_t>> out;
    for (const auto& entry : series)
        out.push_back(entry.count);
    return out;
}

std::vector<std::string> idsOf(const std::vector<PullRequestRecord>& records)
{
    std::vector<std::string> out;
    for (const auto& record : records)
        out.push_back(record.id);
    return out;
}

constexpr std::nullopt_t none = std::nullopt;
using Counts = std::vector<std::optional<std::int64_t>>;

} // namespace

TEST(Metric, TextFormsTitlesAndJson)
{
    // Metric names are matched with exact case.
    EXPECT_EQ(json::decode<Metric>(Json("prsMerged")), Metric::prsMerged);
    EXPECT_THROW(json::decode<Metric>(Json("PRsMerged")), DecodingError);
    EXPECT_EQ(json::encode(Metric::prsOpened), Json("prsOpened"));
    EXPECT_EQ(title(Metric::prsMerged), "Authored PRs merged");
    EXPECT_EQ(unit(Metric::prsMerged), "authored PRs merged");
    EXPECT_FALSE(requiresToken(Metric::contributions));
    EXPECT_TRUE(requiresToken(Metric::prsOpened));
}

TEST(PullRequestRecord, TimestampPerMetric)
{
    const auto open = pr("A", "2024-03-01T10:00:00Z");
    const auto merged = pr("B", "2024-03-01T10:00:00Z", "2024-03-03T10:00:00Z");
    // A record has no time for a metric that does not apply to it: merging when it is unmerged,
    // and contributions in every case, since those are not counted from pull requests.
    EXPECT_FALSE(open.timestamp(Metric::prsMerged));
    EXPECT_FALSE(merged.timestamp(Metric::contributions));
    EXPECT_EQ(merged.timestamp(Metric::prsOpened), at("2024-03-01T10:00:00Z"));
    EXPECT_EQ(merged.timestamp(Metric::prsMerged), at("2024-03-03T10:00:00Z"));
}

TEST(PullRequestRecord, DeduplicatedKeepsFirstOfEachIdInOrder)
{
    // The later copy of "A" has another title, which shows that the first one is kept and not
    // overwritten. Ids are compared with case, so "a" is a separate record.
    auto second = pr("A", "2024-03-02T00:00:00Z");
    second.title = "Other";
    const auto kept = PullRequestRecord::deduplicated(
        {pr("A", "2024-03-01T00:00:00Z"), pr("B", "2024-03-01T00:00:00Z"), second, pr("a", "2024-03-01T00:00:00Z")});
    EXPECT_EQ(idsOf(kept), (std::vector<std::string> {"A", "B", "a"}));
    EXPECT_EQ(kept[0].title, "Title A");
}

TEST(PullRequestRecord, JsonRoundTripAndOptionalMerge)
{
    const auto merged = pr("A", "2024-03-01T10:00:00Z", "2024-03-03T10:00:00Z");
    EXPECT_EQ(json::decode<PullRequestRecord>(merged.toJson()), merged);
    const auto open = pr("B", "2001-01-02T00:00:00Z");
    // An absent merge time leaves its key out instead of writing null. Times are stored as seconds
    // since 1 January 2001 UTC, so midnight of 2 January is 86400.
    const auto j = open.toJson();
    EXPECT_FALSE(j.contains("mergedAt"));
    EXPECT_EQ(j["createdAt"], 86400);
    EXPECT_EQ(json::decode<PullRequestRecord>(j), open);
    auto missingTitle = j;
    missingTitle.erase("title");
    EXPECT_THROW(json::decode<PullRequestRecord>(missingTitle), DecodingError);
}

TEST(ContributionSeries, DaysWithoutCountAreAbsentNotZero)
{
    // 2 March is missing from the input and stays without a count, while 3 March has an explicit 0
    // and keeps it.
    const auto series = ContributionSeries::series(
        CalendarDay::range(day("2024-03-01"), day("2024-03-03")), {{day("2024-03-01"), 4}, {day("2024-03-03"), 0}});
    EXPECT_EQ(
        series, (std::vector<DailyCount> {{day("2024-03-01"), 4}, {day("2024-03-02"), none}, {day("2024-03-03"), 0}}));
}

TEST(PullRequestScope, CoverageStartDecidesWhichDaysCount)
{
    const PullRequestScope scope(Metric::prsOpened, {}, zone("America/New_York"));
    const auto days = CalendarDay::range(day("2024-03-04"), day("2024-03-06"));
    const std::vector<PullRequestRecord> records {pr("A", "2024-03-04T15:00:00Z"), pr("B", "2024-03-06T15:00:00Z")};

    // With no coverage start nothing is known, so even days that have records get no count.
    EXPECT_EQ(countsOf(scope.series(days, records, std::nullopt)), (Counts {none, none, none}));
    // 05:00Z is midnight of 5 March in New York: that day counts whole, and a covered day without PRs is 0.
    EXPECT_EQ(countsOf(scope.series(days, records, at("2024-03-05T05:00:00Z"))), (Counts {none, 0, 1}));
    // 15:00Z is 10:00 in New York, so 5 March is only partly covered and gets no count. A day
    // needs coverage from its very first instant.
    EXPECT_EQ(countsOf(scope.series(days, records, at("2024-03-05T15:00:00Z"))), (Counts {none, none, 1}));
}

TEST(PullRequestScope, CountsPerLocalDayAcrossDaylightSavingChange)
{
    // New York springs forward on 10 March 2024: the day is 23 hours long, from 05:00Z to 04:00Z next day.
    const PullRequestScope scope(Metric::prsOpened, {}, zone("America/New_York"));
    const auto days = CalendarDay::range(day("2024-03-09"), day("2024-03-11"));
    const std::vector<PullRequestRecord> records {
        pr("A", "2024-03-10T04:30:00Z"), // 23:30 EST on 9 March
        pr("B", "2024-03-10T05:00:00Z"), // midnight starting 10 March
        pr("C", "2024-03-11T03:30:00Z"), // 23:30 EDT on 10 March; a fixed -5 offset would say 11 March
        pr("D", "2024-03-11T04:00:00Z"), // midnight starting 11 March
    };
    // A falls on the 9th, B and C on the 10th, D on the 11th.
    EXPECT_EQ(countsOf(scope.series(days, records, at("2024-03-01T00:00:00Z"))), (Counts {1, 2, 1}));
    // Coverage from the start of the short day counts it; a minute later it does not.
    EXPECT_EQ(countsOf(scope.series(days, records, at("2024-03-10T05:00:00Z"))), (Counts {none, 2, 1}));
    EXPECT_EQ(countsOf(scope.series(days, records, at("2024-03-10T05:01:00Z"))), (Counts {none, none, 1}));
    // Evidence runs from newest to oldest, so C comes before B although it was given later.
    EXPECT_EQ(idsOf(scope.evidence(day("2024-03-10"), records)), (std::vector<std::string> {"C", "B"}));
}

TEST(PullRequestScope, ZoneMetricRepositoryAndDuplicates)
{
    const auto days = CalendarDay::range(day("2024-03-01"), day("2024-03-11"));
    const auto covered = at("2024-02-01T00:00:00Z");
    const auto lateEvening = pr("L", "2024-03-10T23:30:00Z");
    // Gives -1 for a day outside the range. The count is dereferenced, so the day must be covered;
    // here coverage starts a month before the first requested day.
    const auto countOn
        = [&](const PullRequestScope& scope, const std::vector<PullRequestRecord>& records, const char* which) {
              const auto series = scope.series(days, records, covered);
              for (const auto& entry : series)
                  if (entry.day == day(which))
                      return *entry.count;
              return std::int64_t {-1};
          };

    // The same instant, 23:30Z, is 08:30 on the 11th in Tokyo and still the 10th in UTC.
    EXPECT_EQ(countOn(PullRequestScope(Metric::prsOpened, {}, zone("Asia/Tokyo")), {lateEvening}, "2024-03-11"), 1);
    EXPECT_EQ(countOn(PullRequestScope(Metric::prsOpened, {}, TimeZone::utc()), {lateEvening}, "2024-03-10"), 1);

    auto draft = pr("M", "2024-03-01T12:00:00Z", "2024-03-03T12:00:00Z");
    draft.isDraft = true;
    // The draft is in the list twice under one id and must count once. Drafts count like other
    // pull requests, so two were opened on 1 March: M and U.
    const std::vector<PullRequestRecord> records {draft, pr("U", "2024-03-01T12:00:00Z"), draft};
    const PullRequestScope merged(Metric::prsMerged, {}, TimeZone::utc());
    const PullRequestScope opened(Metric::prsOpened, {}, TimeZone::utc());
    // The merged metric dates M by its merge on the 3rd, not by its creation on the 1st, and U,
    // never merged, counts nowhere.
    EXPECT_EQ(countOn(merged, records, "2024-03-01"), 0);
    EXPECT_EQ(countOn(merged, records, "2024-03-03"), 1);
    EXPECT_EQ(countOn(opened, records, "2024-03-01"), 2);

    const std::vector<PullRequestRecord> repos {pr("1", "2024-03-05T12:00:00Z", nullptr, "octo/repo"),
        pr("2", "2024-03-05T12:00:00Z", nullptr, "OCTO/REPO"), pr("3", "2024-03-05T12:00:00Z", nullptr, "octo/other")};
    // The selection is lowercased when stored and records are matched without regard to case, so
    // "OCTO/REPO" is included and "octo/other" is not. An empty selection, as in the scope used
    // last, means every repository.
    const PullRequestScope selected(Metric::prsOpened, {"Octo/Repo"}, TimeZone::utc());
    EXPECT_EQ(selected.repositories(), (std::set<std::string> {"octo/repo"}));
    EXPECT_EQ(countOn(selected, repos, "2024-03-05"), 2);
    EXPECT_EQ(idsOf(selected.evidence(day("2024-03-05"), repos)), (std::vector<std::string> {"1", "2"}));
    EXPECT_EQ(countOn(opened, repos, "2024-03-05"), 3);
}

// Each record dated by the zone lookup, counted on the requested days: the series' definition, written plainly.
// A tally fed the same (distinct) records gives the same series.
TEST(PullRequestScope, SeriesCountsAsDatingEachRecordWould)
{
    const auto zone = *TimeZone::named("America/Havana"); // midnight skipped on 12 March 2023
    std::vector<PullRequestRecord> records;
    // A fixed seed and wrapping unsigned arithmetic give the same records on every run, so a
    // failure can be repeated.
    std::uint32_t state = 7;
    const auto next = [&] { return state = state * 1664525u + 1013904223u; };
    const auto base = at("2023-01-01T00:00:00Z");
    for (int i = 0; i < 3000; ++i) {
        // Creation times spread over 200 days from 1 January, which puts records before the
        // coverage start and outside the requested days too.
        const auto created = base + Seconds {static_cast<double>(next() % (200u * 86400u))};
        const char* repositories[] = {"octo/repo", "Octo/Repo", "octo/other", "ÉQUIPE/outil"};
        // Items in a braced list are evaluated from left to right, so the order of the calls to
        // next() is fixed. About a third of the records stay unmerged; the others merge within
        // 400000 seconds, under five days.
        records.push_back(PullRequestRecord {"PR" + std::to_string(i), i, "t", repositories[next() % 4], "u", false,
            created, next() % 3 == 0 ? std::nullopt : std::optional(created + Seconds {double(next() % 400000u)})});
    }
    // 05:00Z is midnight in Havana, so 1 February is the first day that counts and the January
    // days must come out empty.
    const auto covered = at("2023-02-01T05:00:00Z");
    std::vector<CalendarDay> sparse;
    // Forty days, three apart, then reversed: the series must cope with gaps between requested
    // days and with descending order.
    for (int i = 0; i < 120; i += 3)
        sparse.push_back(day("2023-02-20").adding(i));
    std::reverse(sparse.begin(), sparse.end());

    // Each metric runs with no selection and with one in mixed case, over both lists of days.
    // "équipe/OUTIL" matches "ÉQUIPE/outil" only if letters outside ASCII are lowercased too.
    for (const auto metric : {Metric::prsOpened, Metric::prsMerged})
        for (const std::set<std::string>& selection : {std::set<std::string> {}, {"OCTO/repo", "équipe/OUTIL"}})
            for (const auto& days : {CalendarDay::range(day("2023-01-20"), day("2023-04-30")), sparse}) {
                const PullRequestScope scope(metric, selection, zone);
                Counts expected;
                for (const auto& d : days) {
                    std::optional<std::int64_t> n;
                    if (d.start(zone) >= covered) {
                        n = 0;
                        // Dates every record anew for every day. That is slow, but independent of
                        // any shortcut the series takes.
                        for (const auto& r : records) {
                            const auto when = r.timestamp(metric);
                            const auto repository = text::lowercased(r.repository);
                            *n += when && CalendarDay::containing(*when, zone) == d
                                && (selection.empty() || scope.repositories().contains(repository));
                        }
                    }
                    expected.push_back(n);
                }
                EXPECT_EQ(countsOf(scope.series(days, records, covered)), expected);
                // The tally takes its days up front and records one at a time; the coverage start
                // is needed only when the series is read.
                PullRequestScope::Tally tally(scope, days);
                for (const auto& r : records)
                    tally.add(r);
                EXPECT_EQ(countsOf(tally.series(covered)), expected);
            }
}

TEST(PullRequestScope, EvidenceNewestFirstStableAndIgnoresCoverage)
{
    const PullRequestScope scope(Metric::prsOpened, {}, TimeZone::utc());
    // The second "tie1" is later than everything else that day. If it replaced the first it would
    // lead the list, so the result shows that the first copy wins. Records with equal times keep
    // their input order.
    const std::vector<PullRequestRecord> records {pr("early", "2024-03-05T08:00:00Z"),
        pr("tie1", "2024-03-05T12:00:00Z"), pr("late", "2024-03-05T20:00:00Z"), pr("tie2", "2024-03-05T12:00:00Z"),
        pr("tie1", "2024-03-05T23:00:00Z"), pr("other", "2024-03-06T01:00:00Z")};
    EXPECT_EQ(idsOf(scope.evidence(day("2024-03-05"), records)),
        (std::vector<std::string> {"late", "tie1", "tie2", "early"}));
    EXPECT_TRUE(scope.evidence(day("2024-03-07"), records).empty());
}

TEST(PullRequestScopeDeathTest, ContributionsStopTheProgram)
{
    // Contributions are not counted from pull requests, so a scope for them is a programming
    // error: the constructor ends the process and there is no exception to catch.
    EXPECT_DEATH(PullRequestScope(Metric::contributions, {}, TimeZone::utc()), "");
}

TEST(MovingAverage, TrailingWindows)
{
    using Averages = std::vector<std::optional<double>>;
    struct Case {
        Counts values;
        std::int64_t window;
        Averages expected;
    };
    // A value needs a full window with no gaps. With window 2 over 1, none, 3, 4, only the last
    // day has one, (3 + 4) / 2 = 3.5; the gap is neither skipped nor taken as 0. A window longer
    // than the series gives no values at all, but still one entry per day.
    const std::vector<Case> cases {
        {{1, 2, 3, 4}, 2, {none, 1.5, 2.5, 3.5}},
        {{1, none, 3, 4}, 2, {none, none, none, 3.5}},
        {{5, none, 0, 7}, 1, {5.0, none, 0.0, 7.0}},
        {{1, 2, 3}, 4, {none, none, none}},
        {{}, 7, {}},
        {{1, 2, 4}, 3, {none, none, 7.0 / 3.0}},
        {{none, 2, 4}, 2, {none, none, 3.0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MovingAverage::trailing(c.values, c.window), c.expected) << "window " << c.window;
}

TEST(MovingAverage, ErrorsInOrder)
{
    // Gives the kind of error thrown, or nothing when the call succeeds.
    const auto kindOf = [](const Counts& values, std::int64_t window) {
        try {
            MovingAverage::trailing(values, window);
        } catch (const MeasurementError& e) {
            return std::optional(e.kind());
        }
        return std::optional<MeasurementError::Kind>();
    };
    // The window is checked before the counts, so {-1} with window 0 reports the window. Negative
    // counts are looked for in the whole input, even when the window, 5 over two values, is too
    // long to give any average.
    EXPECT_EQ(kindOf({}, 0), MeasurementError::Kind::invalidWindow);
    EXPECT_EQ(kindOf({-1}, 0), MeasurementError::Kind::invalidWindow);
    EXPECT_EQ(kindOf({1, -1}, 1), MeasurementError::Kind::negativeCount);
    EXPECT_EQ(kindOf({1, -1}, 5), MeasurementError::Kind::negativeCount);
    EXPECT_EQ(kindOf({}, 1), std::nullopt);
}
