// The measurement cache beside bare SQLiteCpp loops running the same statements on the same kind of file. The
// bare writes bind rows with the cache's own binding, so the ratio of each write pair is the cost of the cache's
// layer around it (locking, validation, the state's checks); the bare read maps rows without any checks, so
// its ratio is the cost of the cache's checked record mapping and locking.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "cache/MeasurementCache.h"
#include "cache/PullRequestRows.h"
#include "support/TempDir.h"

using namespace vesk;

namespace {

PullRequestRecord record(const std::string& id, std::int64_t i)
{
    return PullRequestRecord {id, i, "Make the thing faster, part " + std::to_string(i),
        "octo/repo-" + std::to_string(i % 40), "https://github.com/octo/repo/pull/" + std::to_string(i), i % 7 == 0,
        instantFromUnixSeconds(1.6e9 + static_cast<double>(i) * 613.0),
        i % 3 == 0 ? std::optional<Instant>(instantFromUnixSeconds(1.6e9 + i * 613.0 + 3600)) : std::nullopt};
}

std::vector<PullRequestRecord> records(std::int64_t count, const std::string& prefix = "PR_")
{
    std::vector<PullRequestRecord> out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
        out.push_back(record(prefix + std::to_string(i), i));
    return out;
}

const Instant kAt = instantFromUnixSeconds(1.7e9);

// The state read and write every pull-request write does, as bare statements.
void bareStateRoundTrip(SQLite::Database& db, bool full)
{
    SQLite::Statement read(db, "SELECT json FROM sync_state WHERE id = 1");
    auto state = read.executeStep() ? SyncState::fromJson(json::parse(read.getColumn(0).getString())) : SyncState {};
    state.lastPullRequestSync = kAt;
    if (full)
        state.lastFullPullRequestSync = kAt;
    const auto text = state.toJson().dump();
    SQLite::Statement update(db, "UPDATE sync_state SET json = ?1 WHERE id = 1");
    update.bind(1, text);
    if (update.exec() == 0) {
        SQLite::Statement insert(db, "INSERT INTO sync_state (id, json) VALUES (1, ?1)");
        insert.bind(1, text);
        insert.exec();
    }
}

// A file with the cache's schema (made by the cache itself) holding `rows` pull requests.
struct File {
    explicit File(std::int64_t rows)
    {
        MeasurementCache cache(path());
        cache.replacePullRequests(records(rows), kAt, false, {}, kAt);
    }
    std::filesystem::path path() const { return dir.path() / "cache.sqlite"; }
    vesk::testing::TempDir dir;
};

void replaceCache(benchmark::State& state)
{
    const File file(20000);
    MeasurementCache cache(file.path());
    const auto batch = records(20000);
    for (auto _ : state)
        cache.replacePullRequests(batch, kAt, false, {}, kAt);
    state.SetItemsProcessed(state.iterations() * 20000);
}

void replaceBare(benchmark::State& state)
{
    const File file(20000);
    SQLite::Database db(file.path().string(), SQLite::OPEN_READWRITE);
    const auto batch = records(20000);
    for (auto _ : state) {
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        db.exec("DELETE FROM pull_requests");
        SQLite::Statement insert(db, PullRequestRows::kInsert);
        for (const auto& r : batch) {
            PullRequestRows::bind(insert, r);
            insert.exec();
            insert.reset();
        }
        bareStateRoundTrip(db, true);
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}

// 1,000 stored ids updated and 1,000 new ids inserted per write, on a table of 20,000 rows.
std::vector<PullRequestRecord> upsertBatch(std::int64_t iteration)
{
    auto batch = records(1000);
    for (auto& r : batch)
        r.title += " (edited)";
    for (std::int64_t i = 0; i < 1000; ++i)
        batch.push_back(record("NEW_" + std::to_string(iteration) + "_" + std::to_string(i), i));
    return batch;
}

void upsertCache(benchmark::State& state)
{
    const File file(20000);
    MeasurementCache cache(file.path());
    std::int64_t iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto batch = upsertBatch(iteration++);
        state.ResumeTiming();
        cache.upsertPullRequests(batch, kAt, false, {{"token", kAt}}, kAt);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}

void upsertBare(benchmark::State& state)
{
    const File file(20000);
    SQLite::Database db(file.path().string(), SQLite::OPEN_READWRITE);
    std::int64_t iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto batch = upsertBatch(iteration++);
        state.ResumeTiming();
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement insert(db, PullRequestRows::kInsert);
        SQLite::Statement update(db, PullRequestRows::kUpdate);
        for (const auto& r : batch) {
            PullRequestRows::bind(update, r);
            const int changed = update.exec();
            update.reset();
            if (changed == 0) {
                PullRequestRows::bind(insert, r);
                insert.exec();
                insert.reset();
            }
        }
        bareStateRoundTrip(db, false);
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}

void readCache(benchmark::State& state)
{
    const File file(100000);
    MeasurementCache cache(file.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.pullRequests());
    state.SetItemsProcessed(state.iterations() * 100000);
}

void readBare(benchmark::State& state)
{
    const File file(100000);
    SQLite::Database db(file.path().string(), SQLite::OPEN_READWRITE);
    for (auto _ : state) {
        SQLite::Statement query(
            db, std::string("SELECT ") + PullRequestRows::kColumns + " FROM pull_requests ORDER BY createdAt, rowid");
        std::vector<PullRequestRecord> out;
        while (query.executeStep()) {
            PullRequestRecord r;
            r.id = query.getColumn(0).getString();
            r.number = query.getColumn(1).getInt64();
            r.title = query.getColumn(2).getString();
            r.repository = query.getColumn(3).getString();
            r.url = query.getColumn(4).getString();
            r.isDraft = query.getColumn(5).getInt() != 0;
            r.createdAt = *parseCacheTimestamp(query.getColumn(6).getString());
            if (!query.getColumn(7).isNull())
                r.mergedAt = parseCacheTimestamp(query.getColumn(7).getString());
            out.push_back(std::move(r));
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

} // namespace

BENCHMARK(replaceCache)->Name("Replace20000/cache")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(replaceBare)->Name("Replace20000/bare")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(upsertCache)->Name("Upsert2000/cache")->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(upsertBare)->Name("Upsert2000/bare")->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(readCache)->Name("Read100000/cache")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(readBare)->Name("Read100000/bare")->Unit(benchmark::kMillisecond)->Iterations(10);
