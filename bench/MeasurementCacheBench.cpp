// The measurement cache beside bare SQLiteCpp loops running the same statements on files of their own made the same
// way. Each pair runs ours and the baseline once in every iteration, taking turns at going first; `ratio` is the
// median of ours / baseline (with ratioMin and ratioMax). The bare writes bind rows with the cache's own binding,
// so a write's ratio is the cost of the cache's layer around it (locking, validation, the state's checks); the
// bare read maps rows without any checks into a vector reserved for them, each text copied once straight from
// the row, so its ratio is the cost of the cache's checked record mapping and locking.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "bench/Paired.h"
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

void bareReplace(SQLite::Database& db, const std::vector<PullRequestRecord>& batch)
{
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

void Replace20000(benchmark::State& state)
{
    const File ourFile(20000), bareFile(20000);
    MeasurementCache cache(ourFile.path());
    SQLite::Database db(bareFile.path().string(), SQLite::OPEN_READWRITE);
    const auto batch = records(20000);
    bench::timePaired(
        state, [&] { cache.replacePullRequests(batch, kAt, false, {}, kAt); }, [&] { bareReplace(db, batch); });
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

void bareUpsert(SQLite::Database& db, const std::vector<PullRequestRecord>& batch)
{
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

void Upsert2000(benchmark::State& state)
{
    const File ourFile(20000), bareFile(20000);
    MeasurementCache cache(ourFile.path());
    SQLite::Database db(bareFile.path().string(), SQLite::OPEN_READWRITE);
    std::int64_t iteration = 0;
    std::vector<PullRequestRecord> batch;
    bench::timePaired(
        state,
        [&] {
            cache.upsertPullRequests(batch, kAt, false, {{"token", kAt}}, kAt);
        },
        [&] { bareUpsert(db, batch); }, [&] { batch = upsertBatch(iteration++); });
    state.SetItemsProcessed(state.iterations() * 2000);
}

std::vector<PullRequestRecord> bareRead(SQLite::Database& db)
{
    std::vector<PullRequestRecord> out;
    out.reserve(static_cast<std::size_t>(db.execAndGet("SELECT count(*) FROM pull_requests").getInt64()));
    SQLite::Statement query(
        db, std::string("SELECT ") + PullRequestRows::kColumns + " FROM pull_requests ORDER BY createdAt, rowid");
    const auto text = [&query](int index) {
        const auto column = query.getColumn(index);
        return std::string_view(column.getText(), static_cast<std::size_t>(column.getBytes()));
    };
    while (query.executeStep()) {
        PullRequestRecord& r = out.emplace_back();
        r.id = text(0);
        r.number = query.getColumn(1).getInt64();
        r.title = text(2);
        r.repository = text(3);
        r.url = text(4);
        r.isDraft = query.getColumn(5).getInt() != 0;
        r.createdAt = *parseCacheTimestamp(text(6));
        if (!query.isColumnNull(7))
            r.mergedAt = parseCacheTimestamp(text(7));
    }
    return out;
}

void Read100000(benchmark::State& state)
{
    const File file(100000);
    MeasurementCache cache(file.path());
    SQLite::Database db(file.path().string(), SQLite::OPEN_READONLY);
    if (cache.pullRequests() != bareRead(db)) {
        state.SkipWithError("the baseline reads other records");
        return;
    }
    bench::timePaired(
        state, [&] { benchmark::DoNotOptimize(cache.pullRequests()); },
        [&] { benchmark::DoNotOptimize(bareRead(db)); });
    state.SetItemsProcessed(state.iterations() * 100000);
}

} // namespace

BENCHMARK(Replace20000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Upsert2000)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(Read100000)->Unit(benchmark::kMillisecond)->Iterations(10);
