// Building the snapshot from a large cache, beside a bare read of the same rows from the same cache.
#include <benchmark/benchmark.h>

#include "snapshot/SnapshotBuilder.h"
#include "support/TempDir.h"

using namespace vesk;

namespace {

const Instant now = *parseISO8601("2024-03-05T11:00:00Z");

struct Fixture {
    vesk::testing::TempDir dir;
    MeasurementCache cache {dir.path() / "cache.sqlite"};
    DashboardSettings settings;

    Fixture()
    {
        settings.login = "octo";
        settings.timeZoneID = "Europe/Berlin";
        settings.metric = Metric::prsMerged;
        settings.rangeDays = 365;
        settings.averageWindow = 30;
        settings.goal = Goal {Metric::prsMerged, 3};
        settings.widgets.medium.metric = Metric::prsOpened;
        cache.reset("octo");
        CalendarCounts counts;
        const auto today = CalendarDay::containing(now, settings.timeZone());
        for (const auto& d : CalendarDay::range(today.adding(-399), today))
            counts[d] = d.day() % 5;
        cache.replaceCalendar(counts, CalendarSource::graphQL, now);
        std::vector<PullRequestRecord> records;
        records.reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            PullRequestRecord r;
            r.id = "PR_kwDO" + std::to_string(i);
            r.number = i;
            r.title = "Pull request number " + std::to_string(i);
            r.repository = "octo/repo" + std::to_string(i % 40);
            r.url = "https://github.com/" + r.repository + "/pull/" + std::to_string(i);
            r.createdAt = now - Seconds {static_cast<double>(i) * 340.0};
            if (i % 3 != 0)
                r.mergedAt = r.createdAt + Seconds {3600};
            records.push_back(std::move(r));
        }
        cache.replacePullRequests(records, now - Seconds {400.0 * 86400}, false, {}, now);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_BareRead(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        auto syncState = f.cache.syncState();
        auto records = f.cache.pullRequests();
        auto calendar = f.cache.calendar();
        benchmark::DoNotOptimize(syncState);
        benchmark::DoNotOptimize(records.data());
        benchmark::DoNotOptimize(calendar);
    }
}

void BM_Build(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        auto snapshot = SnapshotBuilder::build(f.settings, f.cache, true, {}, now, 1, "en_US");
        benchmark::DoNotOptimize(snapshot.points.data());
    }
}

} // namespace

BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->MinTime(1.0);
