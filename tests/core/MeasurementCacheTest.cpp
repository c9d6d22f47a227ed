/*
 * Tests the SQLite cache that holds one account's pull requests and calendar, the daily counts,
 * the sync state and the search limits. The file tests run a MeasurementCache on a temporary path
 * and open a second connection with raw() to look at, or spoil, what is stored; the others use a
 * cache in memory. Rows and the sync state describing them must change together, so a refused
 * value, an unreadable state or a database error has to leave both as they were. Further tests
 * cover migrations, file modes, erasing, concurrent reads and the version number by which readers
 * notice a change.
 */
#include <gtest/gtest.h>

#include "support/TestValues.h"

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>

#include "cache/CacheSchema.h"
#include "cache/MeasurementCache.h"
#include "cache/PullRequestRows.h"
#include "model/MeasurementError.h"
#include "support/TempDir.h"

using namespace vesk;
using vesk::testing::at;
using vesk::testing::day;

namespace {

// Number, repository and URL are the same for each record, so tests tell records apart by id,
// creation time and title.
PullRequestRecord pr(const std::string& id, const char* created, std::string title = "Fix it")
{
    return PullRequestRecord {id, 42, std::move(title), "octo/repo", "https://github.com/octo/repo/pull/42", false,
        at(created), std::nullopt};
}

// Keeps the order of the records, so comparing the result checks the sequence as well as the
// content.
std::vector<std::string> idsOf(const std::vector<PullRequestRecord>& records)
{
    std::vector<std::string> out;
    for (const auto& record : records)
        out.push_back(record.id);
    return out;
}

// octo's cache with a row in every table: 3 contributions and 7 steps on 2024-03-05, pull request "A".
void fillEveryTable(MeasurementCache& cache)
{
    // Has to come first: a reset empties the calendar, the pull requests and the sync state, and
    // would wipe rows written before it.
    cache.reset("octo");
    cache.replaceCalendar({{day("2024-03-05"), 3}}, CalendarSource::graphQL, at("2024-03-06T00:00:00Z"));
    cache.replacePullRequests(
        {pr("A", "2024-03-05T10:00:00Z")}, at("2024-01-01T00:00:00Z"), false, {}, at("2024-03-06T00:00:00Z"));
    cache.save({"steps", "2024-03-05", 7});
    cache.replaceSearchLimits({{"token-1", R"({"sent":[1.5]})"}});
}

unsigned modeOf(const std::filesystem::path& path)
{
    struct stat info { };
    ::stat(path.c_str(), &info);
    // Keeps the nine permission bits and drops the file type.
    return info.st_mode & 0777U;
}

// Runs an operation that must fail and returns the kind of its MeasurementError. If nothing is
// thrown, the test is marked as failed and the last line only supplies a value to return. Other
// exception types pass through to the test framework.
MeasurementError::Kind measurementFailure(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const MeasurementError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no MeasurementError";
    return MeasurementError::Kind::invalidWindow;
}

// Gives each test a folder of its own. The Veskograph folder inside it does not exist at first, so
// the cache has to create it; tests that place a file there beforehand create it themselves.
class MeasurementCacheFile : public ::testing::Test {
protected:
    std::filesystem::path path() const { return dir.path() / "Veskograph" / "cache.sqlite"; }
    // Opens a new connection on each call and fails if the file does not exist, since it does not
    // ask for creation. Used within a single expression, the connection closes again at the end of
    // the statement.
    SQLite::Database raw() const { return SQLite::Database(path().string(), SQLite::OPEN_READWRITE); }
    std::int64_t rowCount(const char* table) const
    {
        // SQL cannot bind a table name as a parameter, so it is joined into the text; callers pass
        // fixed names.
        return raw().execAndGet(std::string("SELECT count(*) FROM ") + table).getInt64();
    }

    // Destroyed after the local variables of the test body, so the caches and connections a test
    // opened there are closed by then.
    vesk::testing::TempDir dir;
};

} // namespace

TEST_F(MeasurementCacheFile, NewFileHasItsTablesEmpty)
{
    MeasurementCache cache(path());
    auto db = raw();

    struct Column {
        std::string name, type;
        int notNull, primaryKey;
        bool operator==(const Column&) const = default;
    };
    const auto columns = [&db](const char* table) {
        std::vector<Column> out;
        SQLite::Statement info(db, std::string("PRAGMA table_info(") + table + ")");
        while (info.executeStep()) {
            // Column 4 holds the declared default, which is NULL when there is none.
            EXPECT_TRUE(info.getColumn(4).isNull()) << table << " declares a default";
            out.push_back({info.getColumn(1).getString(), info.getColumn(2).getString(), info.getColumn(3).getInt(),
                info.getColumn(5).getInt()});
        }
        return out;
    };
    EXPECT_EQ(columns("daily_measurements"),
        (std::vector<Column> {{"seriesID", "TEXT", 1, 1}, {"day", "TEXT", 1, 2}, {"count", "INTEGER", 0, 0}}));
    EXPECT_EQ(columns("pull_requests"),
        (std::vector<Column> {{"id", "TEXT", 1, 1}, {"number", "INTEGER", 1, 0}, {"title", "TEXT", 1, 0},
            {"repository", "TEXT", 1, 0}, {"url", "TEXT", 1, 0}, {"isDraft", "BOOLEAN", 1, 0},
            {"createdAt", "DATETIME", 1, 0}, {"mergedAt", "DATETIME", 0, 0}}));
    EXPECT_EQ(columns("contribution_days"), (std::vector<Column> {{"day", "TEXT", 1, 1}, {"count", "INTEGER", 1, 0}}));
    // The id has no NOT NULL of its own, and table_info reports that as 0 even though it is the
    // primary key.
    EXPECT_EQ(columns("sync_state"), (std::vector<Column> {{"id", "INTEGER", 0, 1}, {"json", "TEXT", 1, 0}}));
    EXPECT_EQ(columns("search_limits"), (std::vector<Column> {{"tokenID", "TEXT", 1, 1}, {"json", "TEXT", 1, 0}}));
    // SQLite adds the sqlite_autoindex entries itself to enforce keys, so they are left out; the
    // schema should declare no index of its own.
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE "
                            "'sqlite_autoindex_%'")
                  .getInt(),
        0);
    EXPECT_EQ(CacheSchema::appliedMigrations(db),
        (std::vector<std::string> {"createDailyMeasurements", "createSourceRecords", "createSearchLimits"}));

    for (const char* table :
        {"daily_measurements", "pull_requests", "contribution_days", "sync_state", "search_limits"})
        EXPECT_EQ(rowCount(table), 0) << table;
    // With no login recorded, the cache belongs to nobody yet and accepts any account.
    EXPECT_TRUE(cache.holds("anyone"));
    EXPECT_EQ(cache.syncState(), SyncState());
    EXPECT_TRUE(cache.pullRequests().empty());
    EXPECT_TRUE(cache.calendar().empty());
    EXPECT_TRUE(cache.days("steps").empty());
}

TEST_F(MeasurementCacheFile, FolderIs0700AndFileIs0600WhateverTheUmask)
{
    // With a mask of 0 nothing is taken off the requested modes, so the modes checked below come
    // from the cache itself. The mask belongs to the whole process and has to be put back for
    // later tests.
    const auto previous = ::umask(0);
    {
        MeasurementCache cache(path());
        cache.save({"steps", "2024-03-05", 1});
    }
    ::umask(previous);
    EXPECT_EQ(modeOf(path().parent_path()), 0700U);
    EXPECT_EQ(modeOf(path()), 0600U);

    // A file left readable by an earlier run is narrowed on open.
    ::chmod(path().c_str(), 0644);
    MeasurementCache again(path());
    EXPECT_EQ(modeOf(path()), 0600U);
}

TEST_F(MeasurementCacheFile, ReopeningAppliesNoMigrationAndKeepsRows)
{
    {
        MeasurementCache cache(path());
        // The block closes this cache, so the next one can find the rows only in the file.
        fillEveryTable(cache);
    }
    MeasurementCache reopened(path());
    EXPECT_EQ(reopened.syncState().login, "octo");
    EXPECT_EQ(reopened.calendar().at(day("2024-03-05")), 3);
    EXPECT_EQ(idsOf(reopened.pullRequests()), std::vector<std::string> {"A"});
    EXPECT_EQ(reopened.days("steps").size(), 1U);
    EXPECT_EQ(reopened.searchLimits().size(), 1U);
    // Still one entry per migration: none was recorded a second time.
    EXPECT_EQ(rowCount("schema_migrations"), 3);
}

TEST_F(MeasurementCacheFile, OnlyMissingMigrationsRun)
{
    std::filesystem::create_directories(path().parent_path());
    {
        // Builds a file that stopped after the first migration, using that migration's own SQL so
        // the table matches the real schema.
        SQLite::Database db(path().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE schema_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
        db.exec(std::string(CacheSchema::migrations()[0].statements[0]));
        // Applied migrations are recognised by this identifier, so a renamed one would count as
        // missing and run again on existing files.
        db.exec("INSERT INTO schema_migrations VALUES ('createDailyMeasurements')");
        db.exec("INSERT INTO daily_measurements VALUES ('steps', '2024-03-05', 4)");
    }
    MeasurementCache cache(path());
    // The count of 4 survives, which shows that the first migration was skipped and its table
    // kept.
    EXPECT_EQ(cache.days("steps"), (std::vector<CachedDay> {{"steps", "2024-03-05", 4}}));
    EXPECT_TRUE(cache.pullRequests().empty());
    auto db = raw();
    EXPECT_EQ(CacheSchema::appliedMigrations(db),
        (std::vector<std::string> {"createDailyMeasurements", "createSourceRecords", "createSearchLimits"}));
}

TEST_F(MeasurementCacheFile, FailingMigrationThrowsAndIsUndoneWhole)
{
    std::filesystem::create_directories(path().parent_path());
    {
        SQLite::Database db(path().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE contribution_days (anything TEXT)"); // collides with the second migration
    }
    // The braces create a temporary object. With parentheses the statement would declare a
    // function named path and open nothing.
    EXPECT_THROW(MeasurementCache {path()}, std::runtime_error);
    auto db = raw();
    // The migration before the failing one stays applied, so each is committed separately.
    EXPECT_EQ(CacheSchema::appliedMigrations(db), std::vector<std::string> {"createDailyMeasurements"});
    // The failing migration also creates pull_requests. The table is absent, so the whole step was
    // rolled back and can run again once the collision is gone.
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM sqlite_master WHERE name = 'pull_requests'").getInt(), 0);
}

TEST_F(MeasurementCacheFile, NotADatabaseThrowsAndIsLeftAlone)
{
    std::filesystem::create_directories(path().parent_path());
    const std::string garbage(4096, 'x');
    std::ofstream(path()) << garbage;
    EXPECT_THROW(MeasurementCache {path()}, std::runtime_error);
    // One byte longer than the original, so a file that had grown would show: 4096 bytes are
    // expected and up to 4097 are read.
    std::string kept(garbage.size() + 1, '\0');
    std::ifstream in(path(), std::ios::binary);
    in.read(kept.data(), static_cast<std::streamsize>(kept.size()));
    kept.resize(static_cast<std::size_t>(in.gcount()));
    EXPECT_EQ(kept, garbage);

    std::filesystem::create_directories(dir.path() / "folder");
    // A folder in place of the file fails in the same way.
    EXPECT_THROW(MeasurementCache {dir.path() / "folder"}, std::runtime_error);
}

TEST(MeasurementCache, InMemoryCachesArePrivate)
{
    MeasurementCache first;
    MeasurementCache second;
    // Without a path each object has its own database in memory, so neither this row nor the login
    // may show up in the other.
    first.save({"steps", "d", 1});
    first.reset("octo");
    EXPECT_TRUE(second.days("steps").empty());
    EXPECT_EQ(second.syncState(), SyncState());
}

TEST_F(MeasurementCacheFile, CheckConstraintsAreExpressions)
{
    MeasurementCache cache(path());
    auto db = raw();
    // A CHECK that evaluates to NULL counts as passed in SQLite, so the rule against negative
    // counts still lets an unknown count in.
    EXPECT_NO_THROW(db.exec("INSERT INTO daily_measurements VALUES ('s', 'a', NULL)"));
    EXPECT_NO_THROW(db.exec("INSERT INTO daily_measurements VALUES ('s', 'b', 0)"));
    EXPECT_THROW(db.exec("INSERT INTO daily_measurements VALUES ('s', 'c', -1)"), SQLite::Exception);
    EXPECT_NO_THROW(db.exec("INSERT INTO contribution_days VALUES ('2024-03-05', 0)"));
    EXPECT_THROW(db.exec("INSERT INTO contribution_days VALUES ('2024-03-06', -1)"), SQLite::Exception);
    // Here NOT NULL refuses the missing count; the CHECK alone would let it through.
    EXPECT_THROW(db.exec("INSERT INTO contribution_days VALUES ('2024-03-07', NULL)"), SQLite::Exception);
}

TEST(MeasurementCache, ResetRecordsTheLoginAndEmptiesSourceRecords)
{
    MeasurementCache cache;
    // Fills each part of the sync state that a reset has to clear, including the incomplete flag
    // and a checkpoint.
    cache.replaceCalendar({{day("2024-03-05"), 3}}, CalendarSource::profilePage, at("2024-03-06T00:00:00Z"));
    cache.replacePullRequests({pr("A", "2024-03-05T10:00:00Z")}, at("2024-01-01T00:00:00Z"), true,
        {{"t", at("2024-03-06T00:00:00Z")}}, at("2024-03-06T00:00:00Z"));
    cache.save({"steps", "2024-03-05", 7});

    cache.reset("OctoCat");
    // Logins are compared without regard to case, while the state keeps the spelling it was given.
    EXPECT_TRUE(cache.holds("octocat"));
    EXPECT_TRUE(cache.holds("OCTOCAT"));
    EXPECT_FALSE(cache.holds("other"));
    SyncState expected;
    expected.login = "OctoCat";
    EXPECT_EQ(cache.syncState(), expected);
    EXPECT_TRUE(cache.calendar().empty());
    EXPECT_TRUE(cache.pullRequests().empty());
    // Daily measurements do not come from the GitHub account, so changing the account leaves them
    // alone.
    EXPECT_EQ(cache.days("steps").size(), 1U);
}

TEST_F(MeasurementCacheFile, SaveValidatesUpsertsAndDaysFilterAndSort)
{
    MeasurementCache cache(path());
    // Both values are wrong here; the empty series is reported first.
    EXPECT_EQ(measurementFailure([&] { cache.save({"", "d", -1}); }), MeasurementError::Kind::emptySeries);
    EXPECT_EQ(measurementFailure([&] { cache.save({"steps", "d", -1}); }), MeasurementError::Kind::negativeCount);
    EXPECT_EQ(rowCount("daily_measurements"), 0);

    cache.save({"steps", "2024-03-05", std::nullopt});
    // A missing count is stored as NULL and not as 0, so "unknown" stays distinct from "none".
    EXPECT_TRUE(raw().execAndGet("SELECT count FROM daily_measurements").isNull());
    // Same series and day as the row before, so the count is replaced and no second row appears.
    cache.save({"steps", "2024-03-05", 9});
    cache.save({"steps", "2024-03-01", 2});
    cache.save({"Steps", "2024-03-02", 5});
    cache.save({"sleep", "2024-03-03", 0});
    // Sorted by day although the later day was saved first. "Steps" is missing because series
    // names are matched by exact case.
    EXPECT_EQ(cache.days("steps"), (std::vector<CachedDay> {{"steps", "2024-03-01", 2}, {"steps", "2024-03-05", 9}}));
    EXPECT_EQ(cache.days("Steps"), (std::vector<CachedDay> {{"Steps", "2024-03-02", 5}}));
    // Five valid saves went in, and two of them share a series and a day.
    EXPECT_EQ(rowCount("daily_measurements"), 4);
}

TEST_F(MeasurementCacheFile, ReplaceCalendar)
{
    MeasurementCache cache(path());
    cache.reset("octo");
    cache.replaceCalendar(
        {{day("2024-03-05"), 3}, {day("2024-03-06"), 0}}, CalendarSource::graphQL, at("2024-03-07T00:00:00Z"));
    EXPECT_EQ(cache.calendar(), (CalendarCounts {{day("2024-03-05"), 3}, {day("2024-03-06"), 0}}));
    EXPECT_EQ(raw().execAndGet("SELECT day FROM contribution_days ORDER BY day").getString(), "2024-03-05");

    // One negative count refuses the whole calendar, including the valid day before it, and the
    // days, source and sync time of the earlier write all stay.
    EXPECT_EQ(measurementFailure([&] {
        cache.replaceCalendar(
            {{day("2024-04-01"), 1}, {day("2024-04-02"), -1}}, CalendarSource::profilePage, at("2024-04-03T00:00:00Z"));
    }),
        MeasurementError::Kind::negativeCount);
    auto state = cache.syncState();
    EXPECT_EQ(cache.calendar().size(), 2U);
    EXPECT_EQ(state.calendarSource, CalendarSource::graphQL);
    EXPECT_EQ(state.lastCalendarSync, at("2024-03-07T00:00:00Z"));

    // An empty calendar is a valid replacement: it removes the old days and still records the
    // source and time.
    cache.replaceCalendar({}, CalendarSource::profilePage, at("2024-04-03T00:00:00Z"));
    state = cache.syncState();
    EXPECT_TRUE(cache.calendar().empty());
    EXPECT_EQ(state.calendarSource, CalendarSource::profilePage);
    EXPECT_EQ(state.lastCalendarSync, at("2024-04-03T00:00:00Z"));
    EXPECT_EQ(state.login, "octo");

    // Day texts that are no valid day are skipped, never reported.
    raw().exec("INSERT INTO contribution_days VALUES ('2024-02-30', 1), ('2024-3-05', 2), ('2024-03-09', 4)");
    // February has no 30th, and "2024-3-05" lacks a digit in the month, so only the last row is
    // read.
    EXPECT_EQ(cache.calendar(), (CalendarCounts {{day("2024-03-09"), 4}}));
}

TEST_F(MeasurementCacheFile, ReplacePullRequestsStoresTheRowFormAndSetsState)
{
    MeasurementCache cache(path());
    cache.replaceCalendar({}, CalendarSource::graphQL, at("2024-03-01T00:00:00Z"));
    auto draft = pr("A", "2024-03-05T14:07:09Z", "first");
    // A quarter of a second, to show that the stored text keeps milliseconds.
    draft.createdAt = instantFromUnixSeconds(unixSeconds(draft.createdAt) + 0.25);
    draft.isDraft = true;
    auto merged = pr("B", "2024-03-01T00:00:00Z");
    merged.mergedAt = at("2024-03-02T08:00:00Z");
    // The id "A" occurs twice in one batch; the first record wins and "second" is dropped.
    cache.replacePullRequests({draft, merged, pr("A", "2024-03-09T00:00:00Z", "second")}, at("2024-01-01T00:00:00Z"),
        true, {{"a", at("2024-03-04T00:00:00Z")}}, at("2024-03-06T00:00:00Z"));

    // Returned by creation time, so the record of 1 March comes before the one of 5 March although
    // it was passed second.
    EXPECT_EQ(cache.pullRequests(), (std::vector<PullRequestRecord> {merged, draft}));
    {
        // The block finishes this read before the next write. An open SELECT holds a shared lock
        // on the file, which would keep the cache from committing.
        auto db = raw();
        SQLite::Statement row(db,
            "SELECT isDraft, createdAt, mergedAt, typeof(createdAt) FROM pull_requests "
            "WHERE id = 'A'");
        ASSERT_TRUE(row.executeStep());
        EXPECT_EQ(row.getColumn(0).getInt(), 1);
        // Times are stored with fixed-width fields from year to millisecond, so sorting the text
        // also sorts by time.
        EXPECT_EQ(row.getColumn(1).getString(), "2024-03-05 14:07:09.250");
        EXPECT_TRUE(row.getColumn(2).isNull());
        // SQLite gives a DATETIME column numeric affinity but leaves text that is no number
        // unchanged, so the value stays text.
        EXPECT_EQ(row.getColumn(3).getString(), "text");
    }

    auto state = cache.syncState();
    EXPECT_EQ(state.pullRequestCoverageStart, at("2024-01-01T00:00:00Z"));
    EXPECT_TRUE(state.pullRequestResultsIncomplete);
    EXPECT_EQ(state.lastPullRequestSync, at("2024-03-06T00:00:00Z"));
    EXPECT_EQ(state.lastFullPullRequestSync, at("2024-03-06T00:00:00Z"));
    // Replacing pull requests does not touch the calendar's part of the state.
    EXPECT_EQ(state.calendarSource, CalendarSource::graphQL);

    // Adds a checkpoint for "b", which the full replacement that follows must drop.
    cache.upsertPullRequests({}, at("2024-01-01T00:00:00Z"), false,
        {{"a", at("2024-03-07T00:00:00Z")}, {"b", at("2024-03-07T00:00:00Z")}}, at("2024-03-07T00:00:00Z"));
    cache.replacePullRequests(
        {}, at("2024-02-01T00:00:00Z"), false, {{"a", at("2024-03-08T00:00:00Z")}}, at("2024-03-08T00:00:00Z"));
    state = cache.syncState();
    EXPECT_TRUE(cache.pullRequests().empty());
    EXPECT_FALSE(state.pullRequestResultsIncomplete);
    // A replacement sets the coverage start as given, even to a later date, because the older rows
    // are gone too.
    EXPECT_EQ(state.pullRequestCoverageStart, at("2024-02-01T00:00:00Z"));
    // The checkpoints are replaced as a whole, so "b" does not survive.
    EXPECT_EQ(state.pullRequestCheckpoints, (std::map<std::string, Instant> {{"a", at("2024-03-08T00:00:00Z")}}));
    EXPECT_EQ(state.lastFullPullRequestSync, at("2024-03-08T00:00:00Z"));
}

TEST(MeasurementCache, UpsertMergesRowsAndState)
{
    MeasurementCache cache;
    const auto t1 = at("2024-03-01T00:00:00Z");
    const auto t2 = at("2024-03-02T00:00:00Z");
    const auto t3 = at("2024-03-03T00:00:00Z");
    // Starts with an incomplete result and two checkpoints, so that each merge rule below has
    // something to keep.
    cache.replacePullRequests({pr("A", "2024-03-05T10:00:00Z", "old"), pr("B", "2024-03-04T10:00:00Z")},
        at("2024-01-01T00:00:00Z"), true, {{"a", t1}, {"b", t3}}, at("2024-03-06T00:00:00Z"));

    auto mergedA = pr("A", "2024-03-05T10:00:00Z", "new title");
    mergedA.mergedAt = at("2024-03-06T09:00:00Z");
    // "A" occurs twice, and as in a replacement the first record wins, so "dup" never appears. "C"
    // is new, and "B" is not mentioned and must stay.
    cache.upsertPullRequests({mergedA, pr("C", "2024-03-01T10:00:00Z"), pr("A", "2024-03-05T10:00:00Z", "dup")},
        at("2024-02-01T00:00:00Z"), false, {{"a", t2}}, at("2024-03-07T00:00:00Z"));
    EXPECT_EQ(cache.pullRequests(),
        (std::vector<PullRequestRecord> {pr("C", "2024-03-01T10:00:00Z"), pr("B", "2024-03-04T10:00:00Z"), mergedA}));
    auto state = cache.syncState();
    // An upsert keeps the earlier of two coverage starts. 1 February is later than the stored 1
    // January, so nothing changes here; the upsert with 1 December 2023 further down does move it.
    EXPECT_EQ(state.pullRequestCoverageStart, at("2024-01-01T00:00:00Z"));
    // Once set, the flag stays through upserts, since adding rows does not show that the earlier
    // gap was filled. A full replacement can clear it.
    EXPECT_TRUE(state.pullRequestResultsIncomplete);
    // Checkpoints are merged by token: "a" moves on to t2 and "b" keeps t3.
    EXPECT_EQ(state.pullRequestCheckpoints, (std::map<std::string, Instant> {{"a", t2}, {"b", t3}}));
    EXPECT_EQ(state.lastPullRequestSync, at("2024-03-07T00:00:00Z"));
    // Only a replacement counts as a full sync, so this time stays while lastPullRequestSync
    // moves.
    EXPECT_EQ(state.lastFullPullRequestSync, at("2024-03-06T00:00:00Z"));

    cache.upsertPullRequests({}, at("2023-12-01T00:00:00Z"), false, {}, at("2024-03-08T00:00:00Z"));
    EXPECT_EQ(cache.syncState().pullRequestCoverageStart, at("2023-12-01T00:00:00Z"));

    // With nothing stored, the upsert's own coverage start and flag are taken as they are, and no
    // full sync is recorded.
    MeasurementCache fresh;
    fresh.upsertPullRequests({}, at("2024-02-01T00:00:00Z"), false, {}, at("2024-03-08T00:00:00Z"));
    state = fresh.syncState();
    EXPECT_EQ(state.pullRequestCoverageStart, at("2024-02-01T00:00:00Z"));
    EXPECT_FALSE(state.pullRequestResultsIncomplete);
    EXPECT_FALSE(state.lastFullPullRequestSync);
}

TEST_F(MeasurementCacheFile, SearchLimitsAreReplacedWholeAndOutliveAnAccountChange)
{
    MeasurementCache cache(path());
    cache.replaceSearchLimits({{"a", "1"}, {"b", "2"}});
    const auto version = cache.version();
    // "a" is not in the new map and has to disappear: this call replaces and does not merge.
    cache.replaceSearchLimits({{"b", "3"}});
    EXPECT_EQ(cache.searchLimits(), (std::map<std::string, std::string> {{"b", "3"}}));
    EXPECT_EQ(cache.version(), version) << "readers of the measurements have nothing new to read";
    cache.reset("someone-else");
    // The limits are kept by token and not by login, so a reset to another account leaves them in
    // place.
    EXPECT_EQ(cache.searchLimits().size(), 1U);
}

TEST_F(MeasurementCacheFile, EraseAllLeavesAUsableEmptyCache)
{
    MeasurementCache cache(path());
    fillEveryTable(cache);
    // Goes further than reset, which keeps the daily measurements and the search limits.
    cache.eraseAll();
    for (const char* table :
        {"daily_measurements", "pull_requests", "contribution_days", "sync_state", "search_limits"})
        EXPECT_EQ(rowCount(table), 0) << table;
    // The migration records stay, so the emptied tables still count as created and can be used
    // straight away.
    EXPECT_EQ(rowCount("schema_migrations"), 3);
    EXPECT_EQ(cache.syncState(), SyncState());
    EXPECT_TRUE(cache.holds("someone-else"));
    cache.save({"steps", "2024-03-05", 1});
    EXPECT_EQ(cache.days("steps").size(), 1U);
}

TEST_F(MeasurementCacheFile, EraseAllLeavesNoByteOfTheDataInTheFile)
{
    // Reads the raw bytes and not the rows, because deleted content can remain in a file where no
    // query finds it.
    const auto bytesOf = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    MeasurementCache cache(path());
    cache.reset("vesk-secret-owner");
    cache.replacePullRequests({pr("kept", "2024-03-05T10:00:00Z", "Second-confidential-title")},
        at("2024-01-01T00:00:00Z"), false, {}, at("2024-03-06T00:00:00Z"));
    {
        // Rows an earlier write deleted without zeroing them (a build of SQLite without secure deletion): their
        // bytes stay in the file's free pages.
        auto db = raw();
        // The setting belongs to this connection alone; the cache's own connection keeps its
        // behaviour.
        db.exec("PRAGMA secure_delete = OFF");
        std::vector<PullRequestRecord> records;
        // Enough rows to fill many pages, so deleting them leaves whole pages free with the old
        // text inside.
        for (int i = 0; i < 400; ++i)
            records.push_back(pr("old" + std::to_string(i), "2024-03-05T10:00:00Z", "Quietly-leaked-roadmap"));
        SQLite::Statement insert(db, PullRequestRows::kInsert);
        for (const auto& record : records) {
            PullRequestRows::bind(insert, record);
            insert.exec();
            // A statement that has run must be reset before new values can be bound to it.
            insert.reset();
        }
        db.exec("DELETE FROM pull_requests WHERE id LIKE 'old%'");
    }
    // Checks the setup: if the deleted title were not in the file at this point, its absence after
    // the erase would prove nothing.
    ASSERT_NE(bytesOf(path()).find("Quietly-leaked-roadmap"), std::string::npos);
    cache.eraseAll();
    // Looks at every file in the folder, because SQLite can keep copies of pages in a journal
    // beside the database.
    for (const auto& entry : std::filesystem::directory_iterator(path().parent_path())) {
        const auto bytes = bytesOf(entry.path());
        for (const char* needle : {"Quietly-leaked-roadmap", "Second-confidential-title", "vesk-secret-owner"})
            EXPECT_EQ(bytes.find(needle), std::string::npos) << needle << " in " << entry.path();
    }
}

TEST_F(MeasurementCacheFile, UnreadableStateFailsItsReadersAndWritersChangeNothing)
{
    MeasurementCache cache(path());
    cache.replacePullRequests(
        {pr("A", "2024-03-05T10:00:00Z")}, at("2024-01-01T00:00:00Z"), false, {}, at("2024-03-06T00:00:00Z"));
    cache.replaceCalendar({{day("2024-03-05"), 3}}, CalendarSource::graphQL, at("2024-03-06T00:00:00Z"));
    // Valid JSON with a source name that does not exist, so decoding fails and not parsing.
    const std::string bad = R"({"calendarSource":"website"})";
    {
        auto db = raw();
        SQLite::Statement update(db, "UPDATE sync_state SET json = ?1");
        update.bind(1, bad);
        update.exec();
    }

    EXPECT_THROW(cache.holds("octo"), DecodingError);
    EXPECT_THROW(cache.syncState(), DecodingError);
    // The writers need the stored state to build the next one, so they fail with it, and the rows
    // must then stay as they were.
    EXPECT_THROW(cache.replaceCalendar({}, CalendarSource::graphQL, at("2024-03-07T00:00:00Z")), DecodingError);
    EXPECT_THROW(cache.replacePullRequests({}, at("2024-01-01T00:00:00Z"), false, {}, at("2024-03-07T00:00:00Z")),
        DecodingError);
    EXPECT_THROW(cache.upsertPullRequests({pr("B", "2024-03-05T10:00:00Z")}, at("2024-01-01T00:00:00Z"), false, {},
                     at("2024-03-07T00:00:00Z")),
        DecodingError);
    EXPECT_EQ(idsOf(cache.pullRequests()), std::vector<std::string> {"A"});
    EXPECT_EQ(cache.calendar().size(), 1U);
    // The unreadable text is still there: no failed call may replace it with an empty state.
    EXPECT_EQ(raw().execAndGet("SELECT json FROM sync_state").getString(), bad);
    // Daily measurements do not depend on the sync state and can still be saved.
    cache.save({"steps", "d", 1});
    EXPECT_EQ(cache.days("steps").size(), 1U);

    // A reset writes a new state without needing the old one, which makes it a way out of this
    // condition.
    cache.reset("octo");
    EXPECT_EQ(cache.syncState().login, "octo");
}

TEST_F(MeasurementCacheFile, AnUnreadableStateIsReportedInOurWords)
{
    MeasurementCache cache(path());
    cache.reset("octo");
    // Returns the error text, or "no error" if the operation succeeds, which then fails the
    // comparison.
    const auto message = [&](const std::function<void()>& operation) {
        try {
            operation();
        } catch (const DecodingError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Truncated JSON, no JSON, a wrong field type, an unknown source name and a wrong outermost
    // type. All must give the same sentence, with no detail from the parser in it.
    for (const char* bad : {"{\"login\":", "not JSON", R"({"login":5})", R"({"calendarSource":"website"})", "[]"}) {
        SCOPED_TRACE(bad);
        {
            auto db = raw();
            SQLite::Statement update(db, "UPDATE sync_state SET json = ?1");
            update.bind(1, bad);
            update.exec();
        }
        const std::string expected = "The sync progress stored in the measurement cache could not be read. Remove "
                                     "All Data in Settings to start over.";
        EXPECT_EQ(message([&] { cache.syncState(); }), expected);
        EXPECT_EQ(
            message([&] { cache.replaceCalendar({}, CalendarSource::graphQL, at("2024-03-07T00:00:00Z")); }), expected);
        EXPECT_EQ(message([&] {
            cache.upsertPullRequests({}, at("2024-01-01T00:00:00Z"), false, {}, at("2024-03-07T00:00:00Z"));
        }),
            expected);
    }
}

TEST_F(MeasurementCacheFile, DatabaseErrorsUndoTheWholeWrite)
{
    MeasurementCache cache(path());
    cache.replacePullRequests({pr("A", "2024-03-05T10:00:00Z")}, at("2024-01-01T00:00:00Z"), false,
        {{"a", at("2024-03-06T00:00:00Z")}}, at("2024-03-06T00:00:00Z"));
    const auto before = cache.syncState();
    // Triggers are stored in the file, so this one also acts on the cache's own connection. It
    // refuses only the title "boom".
    raw().exec("CREATE TRIGGER refuse BEFORE INSERT ON pull_requests WHEN NEW.title = 'boom' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    // The refused record comes second, so "B" has already been inserted when the write fails and
    // the rollback has something to undo.
    const std::vector<PullRequestRecord> failing {
        pr("B", "2024-03-05T10:00:00Z"), pr("C", "2024-03-05T11:00:00Z", "boom")};
    EXPECT_THROW(cache.replacePullRequests(failing, at("2024-02-01T00:00:00Z"), true, {}, at("2024-03-07T00:00:00Z")),
        SQLite::Exception);
    EXPECT_THROW(cache.upsertPullRequests(failing, at("2023-02-01T00:00:00Z"), true, {}, at("2024-03-07T00:00:00Z")),
        SQLite::Exception);
    EXPECT_EQ(idsOf(cache.pullRequests()), std::vector<std::string> {"A"});
    // The calls also passed other coverage dates and the incomplete flag; none of that may reach
    // the state.
    EXPECT_EQ(cache.syncState(), before);

    // A stored row that is no longer a record fails the read instead of inventing a value.
    raw().exec("UPDATE pull_requests SET createdAt = 'yesterday'");
    EXPECT_THROW(cache.pullRequests(), SQLite::Exception);
}

TEST_F(MeasurementCacheFile, ReadsNeverSeeHalfAWrite)
{
    MeasurementCache cache(path());
    // All 400 records of a generation share one title, so a single row with another title reveals
    // a mix.
    const auto generation = [](const std::string& title) {
        std::vector<PullRequestRecord> records;
        for (int i = 0; i < 400; ++i)
            records.push_back(pr(title + std::to_string(i), "2024-03-05T10:00:00Z", title));
        return records;
    };
    const auto first = generation("old");
    const auto second = generation("new");
    cache.replacePullRequests(first, at("2024-01-01T00:00:00Z"), false, {}, at("2024-03-06T00:00:00Z"));

    std::atomic<bool> done {false};
    // Writes through the same object the main thread reads from, so the cache has to coordinate
    // the two threads itself.
    std::thread writer([&] {
        // The file starts with "old", so round 0 writes "new" and odd rounds write "old" again;
        // the content changes in each of the 40 rounds.
        for (int round = 0; round < 40; ++round)
            cache.replacePullRequests(
                round % 2 ? first : second, at("2024-01-01T00:00:00Z"), false, {}, at("2024-03-06T00:00:00Z"));
        done = true;
    });
    int reads = 0;
    // Goes on to at least five reads even if the writer finishes first.
    while (!done || reads < 5) {
        const auto records = cache.pullRequests();
        ++reads;
        // Both generations have 400 rows, so another number would mean a read between the delete
        // and the inserts.
        ASSERT_EQ(records.size(), 400U);
        const auto& title = records.front().title;
        for (const auto& record : records)
            ASSERT_EQ(record.title, title);
    }
    writer.join();
}

TEST_F(MeasurementCacheFile, VersionMovesWithEveryCommittedWriteAndNothingElse)
{
    MeasurementCache cache(path());
    const MeasurementCache other;
    // Two new, empty caches already differ, so a version identifies the object as well as its
    // content.
    std::set<std::uint64_t> seen {cache.version(), other.version()};
    EXPECT_EQ(seen.size(), 2U);

    const auto stamp = at("2024-03-06T00:00:00Z");
    const std::vector<std::pair<const char*, std::function<void()>>> writes {
        {"reset", [&] { cache.reset("octo"); }},
        {"replaceCalendar",
            [&] {
                cache.replaceCalendar({{day("2024-03-05"), 3}}, CalendarSource::graphQL, stamp);
            }},
        {"replacePullRequests",
            [&] { cache.replacePullRequests({pr("A", "2024-03-05T10:00:00Z")}, stamp, false, {}, stamp); }},
        {"upsertPullRequests",
            [&] { cache.upsertPullRequests({pr("B", "2024-03-05T11:00:00Z")}, stamp, false, {}, stamp); }},
        {"save",
            [&] {
                cache.save({"steps", "2024-03-05", 7});
            }},
        {"eraseAll", [&] { cache.eraseAll(); }},
    };
    for (const auto& [name, write] : writes) {
        write();
        // The insert succeeds only for a version not seen before, so a write may not return to an
        // earlier number either.
        EXPECT_TRUE(seen.insert(cache.version()).second) << name;
    }

    // The cache is empty after eraseAll; this gives the reads and the failing writes below
    // something to work on.
    cache.replacePullRequests({pr("A", "2024-03-05T10:00:00Z")}, stamp, false, {}, stamp);
    const auto version = cache.version();
    // None of these reads may move the version, or readers would see a change each time they
    // looked.
    cache.holds("octo");
    cache.syncState();
    cache.calendar();
    cache.pullRequests();
    cache.days("steps");
    EXPECT_EQ(cache.contents().version, version);
    // This write is refused for its value and the next one by the database. Neither commits, so
    // neither may move the version.
    EXPECT_THROW(cache.replaceCalendar({{day("2024-03-05"), -1}}, CalendarSource::graphQL, stamp), MeasurementError);
    raw().exec("CREATE TRIGGER refuse BEFORE INSERT ON pull_requests BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(
        cache.upsertPullRequests({pr("C", "2024-03-05T12:00:00Z")}, stamp, false, {}, stamp), SQLite::Exception);
    EXPECT_EQ(cache.version(), version);

    // Another object over the same file is another cache.
    EXPECT_TRUE(seen.insert(MeasurementCache(path()).version()).second);
}

TEST_F(MeasurementCacheFile, ContentsHoldEverythingInStorageOrder)
{
    MeasurementCache cache(path());
    const auto stamp = at("2024-03-06T00:00:00Z");
    cache.reset("octo");
    cache.replaceCalendar({{day("2024-03-04"), 1}, {day("2024-03-05"), 3}}, CalendarSource::graphQL, stamp);
    // Passed with the later record first, so storage order and creation order differ.
    cache.replacePullRequests({pr("late", "2024-03-05T10:00:00Z"), pr("early", "2024-03-01T10:00:00Z")},
        at("2024-01-01T00:00:00Z"), false, {{"t", stamp}}, stamp);
    // "late" exists already and is edited in place; "earliest" is new and goes to the end,
    // although it is the oldest.
    cache.upsertPullRequests({pr("earliest", "2024-02-01T10:00:00Z"), pr("late", "2024-03-05T10:00:00Z", "edited")},
        at("2024-01-01T00:00:00Z"), false, {}, stamp);

    const auto contents = cache.contents();
    EXPECT_EQ(contents.version, cache.version());
    EXPECT_EQ(contents.state, cache.syncState());
    EXPECT_EQ(contents.calendar, cache.calendar());
    // contents() leaves the rows in storage order, unlike pullRequests(), which sorts them by
    // creation time.
    EXPECT_EQ(idsOf(contents.pullRequests.records()), (std::vector<std::string> {"late", "early", "earliest"}));
    EXPECT_EQ(contents.pullRequests[0].title, "edited");
    auto sorted = contents.pullRequests.records();
    // Sorting by creation time must turn one result into the other, so both hold the same records.
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; });
    EXPECT_EQ(sorted, cache.pullRequests());

    raw().exec("UPDATE pull_requests SET number = 'many' WHERE id = 'early'");
    // An INTEGER column in SQLite still accepts text that is no number, so "many" is really stored
    // and the read has to refuse it.
    EXPECT_THROW(cache.contents(), SQLite::Exception);
}
