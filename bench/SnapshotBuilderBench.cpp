// Building the snapshot from caches of 10,000 to 300,000 pull requests (spread over the 400 days before now),
// each build timed beside its baseline in the same iteration, taking turns at going first:
//   Build          SnapshotBuilder::build (a fresh builder, which reads the cache) beside a
//                  plain read of the same rows: the state row, the calendar and every pull request through SQLite's
//                  C interface in table order, mapped into records with no checks, on a connection opened as the
//                  cache opens its own
//   BuildFiltered  the same with two repositories selected
//   RebuildAfterWrite(Filtered)  what the application runs after a sync: one builder rebuilding after a write,
//                  so that it reads again, beside the plain read
//   Rebuild        a builder's rebuild after a change of settings (nothing written) beside a build that reads
//   Read           the cache's checked read of the same (MeasurementCache::contents) beside the plain read
//   PerRecord      a build at 300,000 records beside thirty at 10,000 (as many records): `perRecord` is the ratio
//                  of their costs per record (1 = flat)
// Counters: oursMs and baselineMs (medians of one run each), ratio (median of ours / baseline), nsPerRecord.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "bench/Paired.h"
#include "bench/SnapshotCache.h"
#include "cache/PullRequestRows.h"
#include "snapshot/SnapshotBuilder.h"
#include "support/TempDir.h"

using namespace vesk;

namespace {

const Instant now = bench::snapshotNow();

// A cache file of `count` pull requests (see bench::writeSnapshotCache).
struct Fixture {
    explicit Fixture(int count)
        : records(count)
    {
        bench::writeSnapshotCache(path(), count);
    }

    std::filesystem::path path() const { return dir.path() / "cache.sqlite"; }

    int records;
    vesk::testing::TempDir dir;
};

// One fixture per size for the whole run; each benchmark opens its own cache object over it.
const Fixture& fixture(int count)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[count];
    if (!slot)
        slot = std::make_unique<Fixture>(count);
    return *slot;
}

std::string text(sqlite3_stmt* statement, int column)
{
    return {reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
        static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// The floor of reading what a build reads: the same rows through SQLite with nothing checked.
struct PlainRead {
    SyncState state;
    CalendarCounts calendar;
    std::vector<PullRequestRecord> records;
};

PlainRead plainRead(SQLite::Database& db)
{
    PlainRead out;
    SQLite::Statement state(db, "SELECT json FROM sync_state WHERE id = 1");
    if (state.executeStep())
        out.state = SyncState::fromJson(json::parse(state.getColumn(0).getString()));
    SQLite::Statement days(db, "SELECT day, count FROM contribution_days");
    while (days.executeStep())
        out.calendar[*CalendarDay::parse(days.getColumn(0).getString())] = days.getColumn(1).getInt64();

    out.records.reserve(static_cast<std::size_t>(db.execAndGet("SELECT count(*) FROM pull_requests").getInt64()));
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db.getHandle(),
        (std::string("SELECT ") + PullRequestRows::kColumns + " FROM pull_requests").c_str(), -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
        auto& r = out.records.emplace_back();
        r.id = text(q, 0);
        r.number = sqlite3_column_int64(q, 1);
        r.title = text(q, 2);
        r.repository = text(q, 3);
        r.url = text(q, 4);
        r.isDraft = sqlite3_column_int(q, 5) != 0;
        r.createdAt = *parseCacheTimestamp(text(q, 6));
        if (sqlite3_column_type(q, 7) != SQLITE_NULL)
            r.mergedAt = parseCacheTimestamp(text(q, 7));
    }
    sqlite3_finalize(q);
    return out;
}

SQLite::Database plainConnection(const Fixture& f)
{
    return SQLite::Database(f.path().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
}

DashboardSettings filtered()
{
    auto settings = bench::snapshotSettings();
    settings.repositories = {"Octo/Repo7", "octo/repo12"};
    return settings;
}

// A one-off build: a fresh builder reads and builds.
void build(benchmark::State& state, const DashboardSettings& settings)
{
    const auto& f = fixture(static_cast<int>(state.range(0)));
    const MeasurementCache cache(f.path());
    auto db = plainConnection(f);
    const auto times = bench::timePaired(
        state, [&] { benchmark::DoNotOptimize(SnapshotBuilder::build(settings, cache, true, {}, now, 1, "en_US")); },
        [&] { benchmark::DoNotOptimize(plainRead(db)); });
    state.counters["nsPerRecord"] = times.oursSeconds * 1e9 / f.records;
}

void Build(benchmark::State& state)
{
    build(state, bench::snapshotSettings());
}

void BuildFiltered(benchmark::State& state)
{
    build(state, filtered());
}

// What the application runs after each sync: its builder rebuilds after a write, so it reads the cache again.
// The write (a day of a named series, untimed) changes no row the snapshot shows.
void rebuildAfterWrite(benchmark::State& state, const DashboardSettings& settings)
{
    const auto& f = fixture(static_cast<int>(state.range(0)));
    MeasurementCache cache(f.path());
    auto db = plainConnection(f);
    SnapshotBuilder builder;
    std::int64_t turn = 0;
    const auto times = bench::timePaired(
        state, [&] { benchmark::DoNotOptimize(builder.rebuild(settings, cache, true, {}, now, 1, "en_US")); },
        [&] { benchmark::DoNotOptimize(plainRead(db)); },
        [&] {
            cache.save({"bench", "2024-03-05", ++turn});
        });
    state.counters["nsPerRecord"] = times.oursSeconds * 1e9 / f.records;
}

void RebuildAfterWrite(benchmark::State& state)
{
    rebuildAfterWrite(state, bench::snapshotSettings());
}

void RebuildAfterWriteFiltered(benchmark::State& state)
{
    rebuildAfterWrite(state, filtered());
}

// A settings change between rebuilds: metric, range and theme move, the cache stays as it was.
void Rebuild(benchmark::State& state)
{
    const auto& f = fixture(static_cast<int>(state.range(0)));
    const MeasurementCache cache(f.path());
    SnapshotBuilder builder;
    auto settings = bench::snapshotSettings();
    builder.rebuild(settings, cache, true, {}, now, 1, "en_US");
    int turn = 0;
    bench::timePaired(
        state,
        [&] {
            ++turn;
            settings.metric = turn % 2 ? Metric::prsOpened : Metric::prsMerged;
            settings.rangeDays = turn % 3 ? 90 : 365;
            settings.theme = turn % 2 ? ColorTheme::standard() : ColorTheme {};
            benchmark::DoNotOptimize(builder.rebuild(settings, cache, true, {}, now, 1, "en_US"));
        },
        [&] { benchmark::DoNotOptimize(SnapshotBuilder::build(settings, cache, true, {}, now, 1, "en_US")); });
}

// The cache's checked read of everything a build reads, beside the plain read: what the checks of each row cost.
void Read(benchmark::State& state)
{
    const auto& f = fixture(static_cast<int>(state.range(0)));
    const MeasurementCache cache(f.path());
    auto db = plainConnection(f);
    bench::timePaired(
        state, [&] { benchmark::DoNotOptimize(cache.contents()); }, [&] { benchmark::DoNotOptimize(plainRead(db)); });
}

void PerRecord(benchmark::State& state)
{
    const auto& large = fixture(300000);
    const auto& small = fixture(10000);
    const MeasurementCache largeCache(large.path());
    const MeasurementCache smallCache(small.path());
    const auto settings = bench::snapshotSettings();
    // As many records on each side: one build of the large cache beside thirty of the small one.
    const int smallBuilds = large.records / small.records;
    const auto times = bench::timePaired(
        state,
        [&] { benchmark::DoNotOptimize(SnapshotBuilder::build(settings, largeCache, true, {}, now, 1, "en_US")); },
        [&] {
            for (int i = 0; i < smallBuilds; ++i)
                benchmark::DoNotOptimize(SnapshotBuilder::build(settings, smallCache, true, {}, now, 1, "en_US"));
        });
    state.counters["perRecord"] = times.ratio;
}

} // namespace

// Every benchmark here: milliseconds, two seconds a repetition, three repetitions.
void timed(benchmark::internal::Benchmark* registered)
{
    registered->Unit(benchmark::kMillisecond)->MinTime(2)->Repetitions(3);
}

BENCHMARK(Build)->ArgName("records")->Arg(10000)->Arg(100000)->Arg(300000)->Apply(timed);
BENCHMARK(BuildFiltered)->ArgName("records")->Arg(100000)->Apply(timed);
BENCHMARK(RebuildAfterWrite)->ArgName("records")->Arg(100000)->Arg(300000)->Apply(timed);
BENCHMARK(RebuildAfterWriteFiltered)->ArgName("records")->Arg(100000)->Apply(timed);
BENCHMARK(Rebuild)->ArgName("records")->Arg(100000)->Apply(timed);
BENCHMARK(Read)->ArgName("records")->Arg(100000)->Arg(300000)->Apply(timed);
BENCHMARK(PerRecord)->Apply(timed);
