/*
 * Stores an account's measurements in SQLite behind one mutex-guarded connection. A write checks
 * its input, takes the lock, opens an immediate transaction, changes rows and, where the sync
 * state is concerned, reads that state and writes it back before the commit. Writes of
 * measurements or state then draw a new version while still holding the lock, so a reader under
 * the lock sees rows and version that belong together. Reads map rows through helpers that throw
 * on an unexpected column type instead of letting SQLite convert the value.
 */
#include "cache/MeasurementCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "cache/CacheSchema.h"
#include "cache/PullRequestRows.h"
#include "model/MeasurementError.h"
#include "text/Text.h"

namespace vesk {

// Keeps the connection, its lock and its version together. The 5000 is SQLite's busy timeout in
// milliseconds: a statement waits that long for a lock held by another connection before it fails.
struct MeasurementCache::Database {
    // The connection is only ever used under `mutex`, so SQLite's own per-call locking is left out.
    explicit Database(const std::string& name)
        : connection(name, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX, 5000)
    { }

    // Held for each whole access and never while calling out of the cache.
    std::mutex mutex;
    SQLite::Database connection;
    // Written under `mutex` after each commit; read without it.
    std::atomic<std::uint64_t> version {0};
};

namespace {

// One sequence for every cache of the process, so that a version never repeats, not even across caches.
std::uint64_t nextVersion()
{
    // Relaxed order is enough because only the uniqueness of each number matters, and that comes
    // from the atomic increment. The first number handed out is 1, so the initial 0 never stands
    // for a finished write.
    static std::atomic<std::uint64_t> last {0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace fs = std::filesystem;

// Titles and URLs of private pull requests live here: the folders we create are 0700 and the file is 0600
// before SQLite ever writes to it. Failures are left for SQLite to report when it opens the file.
void prepareFile(const fs::path& path)
{
    // Collected from the deepest folder upwards and created in reverse. For /a/b/c/cache.db with
    // only /a present, the list is /a/b/c, /a/b, and /a/b is made first. The chmod restores bits
    // that the umask may have removed; a folder that already exists keeps its mode.
    std::vector<fs::path> missing;
    for (auto folder = path.parent_path(); !folder.empty() && !fs::exists(folder); folder = folder.parent_path())
        missing.push_back(folder);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) == 0)
            ::chmod(it->c_str(), 0700);

    // The mode given to open applies only to a file it creates, so fchmod also narrows one that
    // was already there. SQLite gives its journal files the permissions of the database file,
    // which makes this cover them as well.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

// SQLite column types are mostly preferences, so a column can hold a value of another type, and a
// plain read would convert it, for example the text "abc" to the integer 0. The readers below
// check the type first and end here on a mismatch.
[[noreturn]] void unreadableRow(const char* table, const char* column)
{
    throw SQLite::Exception(
        std::string("A stored row of ") + table + " cannot be read: bad " + column, SQLITE_MISMATCH);
}

std::string textColumn(const SQLite::Statement& row, int index, const char* table)
{
    const auto column = row.getColumn(index);
    if (!column.isText())
        unreadableRow(table, column.getName());
    return column.getString();
}

std::int64_t integerColumn(const SQLite::Statement& row, int index, const char* table)
{
    const auto column = row.getColumn(index);
    if (!column.isInteger())
        unreadableRow(table, column.getName());
    return column.getInt64();
}

// NULL is tested before the type check, which would otherwise reject it as not an integer.
std::optional<std::int64_t> optionalIntegerColumn(const SQLite::Statement& row, int index, const char* table)
{
    if (row.getColumn(index).isNull())
        return std::nullopt;
    return integerColumn(row, index, table);
}

// A query through SQLite's C interface: large reads map their rows without a wrapper object per column.
class RowQuery {
public:
    // When preparing fails, SQLite leaves the statement null, so nothing leaks although a throwing
    // constructor skips the destructor.
    RowQuery(SQLite::Database& db, const std::string& sql)
        : db_(db.getHandle())
    {
        const int result = sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement_, nullptr);
        if (result != SQLITE_OK)
            throw SQLite::Exception(db_, result);
    }
    ~RowQuery() { sqlite3_finalize(statement_); }
    RowQuery(const RowQuery&) = delete;
    RowQuery& operator=(const RowQuery&) = delete;

    // Moves to the next row; false means the result is finished. Any other outcome, such as a busy
    // or damaged database, throws, so a partial read is never taken for a complete one.
    bool step()
    {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE)
            return false;
        throw SQLite::Exception(db_, result);
    }

    bool isNull(int index) const { return sqlite3_column_type(statement_, index) == SQLITE_NULL; }

    // The view points into SQLite's own buffer and ends with the next step or the finalizing of
    // the statement. The type is checked before the text is fetched, because a conversion would
    // make it undefined, and the byte count is asked for last so that it measures the UTF-8 form.
    // Passing the length keeps embedded zero bytes.
    std::string_view text(int index, const char* table) const
    {
        if (sqlite3_column_type(statement_, index) != SQLITE_TEXT)
            unreadableRow(table, sqlite3_column_name(statement_, index));
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
        return {data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index))};
    }

    std::int64_t integer(int index, const char* table) const
    {
        if (sqlite3_column_type(statement_, index) != SQLITE_INTEGER)
            unreadableRow(table, sqlite3_column_name(statement_, index));
        return sqlite3_column_int64(statement_, index);
    }

    Instant instant(int index, const char* table) const
    {
        const auto parsed = parseCacheTimestamp(text(index, table));
        if (!parsed)
            unreadableRow(table, sqlite3_column_name(statement_, index));
        return *parsed;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Every stored pull request in the order `order` gives, each row checked against the record it must map to, as a
// view into the query's row (valid until the next row); the number of rows comes first, which is far cheaper than
// the read and spares the copies of a growing container.
void readPullRequests(SQLite::Database& db, const char* order, const std::function<void(std::size_t)>& count,
    const std::function<void(const PullRequestView&)>& onEach)
{
    static constexpr const char* table = "pull_requests";
    count(static_cast<std::size_t>(db.execAndGet("SELECT count(*) FROM pull_requests").getInt64()));
    // The order is pasted into the SQL and cannot be bound as a parameter, so callers must pass
    // fixed text such as the "rowid" and "createdAt, rowid" used below, never input.
    RowQuery query(db, std::string("SELECT ") + PullRequestRows::kColumns + " FROM pull_requests ORDER BY " + order);
    // One view serves all rows. Each pass assigns every field, including an empty mergedAt, so
    // nothing carries over from the row before. The indexes 0 to 7 follow the order of kColumns
    // and must change with it.
    PullRequestView record;
    while (query.step()) {
        record.id = query.text(0, table);
        record.number = query.integer(1, table);
        record.title = query.text(2, table);
        record.repository = query.text(3, table);
        record.url = query.text(4, table);
        record.isDraft = query.integer(5, table) != 0;
        record.createdAt = query.instant(6, table);
        record.mergedAt = query.isNull(7) ? std::nullopt : std::optional<Instant>(query.instant(7, table));
        onEach(record);
    }
}

// Turns each view into a record of its own before the next step invalidates the view.
std::vector<PullRequestRecord> readPullRequests(SQLite::Database& db, const char* order)
{
    std::vector<PullRequestRecord> out;
    readPullRequests(
        db, order, [&out](std::size_t n) { out.reserve(n); },
        [&out](const PullRequestView& record) { out.push_back(record.record()); });
    return out;
}

// A bad count is treated more strictly than a bad day: on a valid day, a count that is not an
// integer throws. The result is keyed by day, so the query needs no ordering.
CalendarCounts readCalendar(SQLite::Database& db)
{
    SQLite::Statement query(db, "SELECT day, count FROM contribution_days");
    CalendarCounts out;
    while (query.executeStep()) {
        // A day the parser refuses is skipped, as if it were not stored.
        const auto dayColumn = query.getColumn(0);
        const auto day = dayColumn.isText() ? CalendarDay::parse(dayColumn.getString()) : std::nullopt;
        if (day)
            out[*day] = integerColumn(query, 1, "contribution_days");
    }
    return out;
}

// The state row, or the default state when none was written. An unreadable row throws DecodingError.
SyncState readState(SQLite::Database& db)
{
    SQLite::Statement query(db, "SELECT json FROM sync_state WHERE id = 1");
    if (!query.executeStep())
        return SyncState {};
    return SyncState::fromStoredText(query.getColumn(0).getString());
}

// Keeps the state in the single row with id 1: the update normally hits it, and the insert runs
// only the first time or after eraseAll. Strict dumping throws on text that is not valid UTF-8,
// which leaves the caller's transaction to roll back. Because the bindings do not copy, text has
// to outlive both statements.
void writeState(SQLite::Database& db, const SyncState& state)
{
    const std::string text = state.toJson().dump(-1, ' ', false, Json::error_handler_t::strict);
    SQLite::Statement update(db, "UPDATE sync_state SET json = ?1 WHERE id = 1");
    update.bindNoCopy(1, text);
    if (update.exec() > 0)
        return;
    SQLite::Statement insert(db, "INSERT INTO sync_state (id, json) VALUES (1, ?1)");
    insert.bindNoCopy(1, text);
    insert.exec();
}

// Statements of one write, prepared once for all its rows.
struct PullRequestWriter {
    explicit PullRequestWriter(SQLite::Database& db)
        : insert(db, PullRequestRows::kInsert)
        , update(db, PullRequestRows::kUpdate)
    { }

    // The reset makes the statement ready for the next record; without it, binding again after
    // exec would fail.
    void add(const PullRequestRecord& record)
    {
        PullRequestRows::bind(insert, record);
        insert.exec();
        insert.reset();
    }

    // Updates the row with the record's id; only when there is none does it insert.
    void merge(const PullRequestRecord& record)
    {
        PullRequestRows::bind(update, record);
        const int changed = update.exec();
        update.reset();
        if (changed == 0)
            add(record);
    }

    SQLite::Statement insert;
    SQLite::Statement update;
};

} // namespace

// The order matters: the file gets its permissions before the connection opens it, and the schema
// is current before any operation can run. The member is assigned last, so a failure in between
// closes the connection and throws without leaving a half-built cache.
MeasurementCache::MeasurementCache(const std::optional<std::filesystem::path>& path)
{
    if (path)
        prepareFile(*path);
    auto database = std::make_unique<Database>(path ? path->string() : std::string(":memory:"));
    CacheSchema::migrate(database->connection);
    database->version = nextVersion();
    database_ = std::move(database);
}

// Defined here because destroying the unique_ptr needs the complete Database type, which the
// header only declares.
MeasurementCache::~MeasurementCache() = default;

// Takes no lock itself since syncState does. The mutex is not recursive, so a method already
// holding it must use the helpers above and not another locking method of the class.
bool MeasurementCache::holds(std::string_view login) const
{
    const auto state = syncState();
    return !state.login || text::equalsIgnoringCase(*state.login, login);
}

SyncState MeasurementCache::syncState() const
{
    std::lock_guard lock(database_->mutex);
    return readState(database_->connection);
}

// Starts from a default state, which also drops coverage, checkpoints and sync times of the
// previous account. The stored state is not read, so this works even when that row can no longer
// be decoded.
void MeasurementCache::reset(const std::string& login)
{
    std::lock_guard lock(database_->mutex);
    auto& db = database_->connection;
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    db.exec("DELETE FROM pull_requests");
    db.exec("DELETE FROM contribution_days");
    SyncState state;
    state.login = login;
    writeState(db, state);
    transaction.commit();
    database_->version = nextVersion();
}

// Negative counts are refused before the lock is taken, so bad input touches nothing. The state is
// read back first so that its pull request fields survive the rewrite; if it cannot be decoded,
// the exception rolls the transaction back and the old calendar stays.
void MeasurementCache::replaceCalendar(const CalendarCounts& days, CalendarSource source, Instant at)
{
    for (const auto& entry : days)
        if (entry.second < 0)
            throw MeasurementError(MeasurementError::Kind::negativeCount);

    std::lock_guard lock(database_->mutex);
    auto& db = database_->connection;
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    auto state = readState(db);
    db.exec("DELETE FROM contribution_days");
    SQLite::Statement insert(db, "INSERT INTO contribution_days (day, count) VALUES (?1, ?2)");
    for (const auto& [day, count] : days) {
        insert.bind(1, day.description());
        insert.bind(2, count);
        insert.exec();
        insert.reset();
    }
    state.calendarSource = source;
    state.lastCalendarSync = at;
    writeState(db, state);
    transaction.commit();
    database_->version = nextVersion();
}

CalendarCounts MeasurementCache::calendar() const
{
    std::lock_guard lock(database_->mutex);
    return readCalendar(database_->connection);
}

void MeasurementCache::replacePullRequests(const std::vector<PullRequestRecord>& records, Instant coveringFrom,
    bool incomplete, const std::map<std::string, Instant>& checkpoints, Instant at)
{
    // The writer only inserts here, so a repeated id would violate the primary key and fail the
    // whole replacement.
    const auto unique = PullRequestRecord::deduplicated(records);

    std::lock_guard lock(database_->mutex);
    auto& db = database_->connection;
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    auto state = readState(db);
    db.exec("DELETE FROM pull_requests");
    PullRequestWriter writer(db);
    for (const auto& record : unique)
        writer.add(record);
    state.pullRequestCoverageStart = coveringFrom;
    state.pullRequestResultsIncomplete = incomplete;
    state.lastPullRequestSync = at;
    state.lastFullPullRequestSync = at;
    state.pullRequestCheckpoints = checkpoints;
    writeState(db, state);
    transaction.commit();
    database_->version = nextVersion();
}

// Rows whose ids are not among the records stay, and the last full sync time is left alone because
// this is only a partial update.
void MeasurementCache::upsertPullRequests(const std::vector<PullRequestRecord>& records, Instant coveringFrom,
    bool incomplete, const std::map<std::string, Instant>& checkpoints, Instant at)
{
    // Without this, a repeated id would be merged twice and the later record would overwrite the
    // first.
    const auto unique = PullRequestRecord::deduplicated(records);

    std::lock_guard lock(database_->mutex);
    auto& db = database_->connection;
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    auto state = readState(db);
    PullRequestWriter writer(db);
    for (const auto& record : unique)
        writer.merge(record);
    // Missing coverage takes the given start. With coverage from 1 March, a start of 1 February
    // moves it back, while 1 April leaves it, since the older rows are still stored.
    if (!state.pullRequestCoverageStart || *state.pullRequestCoverageStart > coveringFrom)
        state.pullRequestCoverageStart = coveringFrom;
    state.pullRequestResultsIncomplete = state.pullRequestResultsIncomplete || incomplete;
    state.lastPullRequestSync = at;
    for (const auto& [key, instant] : checkpoints)
        state.pullRequestCheckpoints[key] = instant;
    writeState(db, state);
    transaction.commit();
    database_->version = nextVersion();
}

std::vector<PullRequestRecord> MeasurementCache::pullRequests() const
{
    std::lock_guard lock(database_->mutex);
    return readPullRequests(database_->connection, "createdAt, rowid");
}

// Holds the lock across the state, the calendar and the pull requests, so no write through this
// cache can fall between them and the version. Each view is packed before the callback sees it. An
// exception from the callback ends the read and releases the lock.
MeasurementCache::Contents MeasurementCache::contents(
    const std::function<void(const PullRequestView&)>& onPullRequest) const
{
    std::lock_guard lock(database_->mutex);
    auto& db = database_->connection;
    Contents contents;
    contents.version = database_->version.load();
    contents.state = readState(db);
    contents.calendar = readCalendar(db);
    // Storage order costs SQLite no sorting: it is the order of the table itself.
    auto& kept = contents.pullRequests;
    readPullRequests(
        db, "rowid", [&kept](std::size_t n) { kept.reserve(n); },
        [&](const PullRequestView& record) {
            kept.push_back(record);
            if (onPullRequest)
                onPullRequest(record);
        });
    // Gives back spare capacity, as the contents may be kept for long.
    kept.shrinkToFit();
    return contents;
}

// Reads the atomic without the lock, so a caller can check for changes while a long read or write
// is running.
std::uint64_t MeasurementCache::version() const
{
    return database_->version.load();
}

void MeasurementCache::save(const CachedDay& day)
{
    if (day.seriesID.empty())
        throw MeasurementError(MeasurementError::Kind::emptySeries);
    if (day.count && *day.count < 0)
        throw MeasurementError(MeasurementError::Kind::negativeCount);

    std::lock_guard lock(database_->mutex);
    auto& db = database_->connection;
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // Both statements number their parameters alike, so one binder serves them. Binding index 3
    // without a value stores NULL, which days() returns as an absent count. The texts are not
    // copied and belong to the caller's day, which outlives the statements.
    const auto bind = [&day](SQLite::Statement& statement) {
        statement.bindNoCopy(1, day.seriesID);
        statement.bindNoCopy(2, day.day);
        if (day.count)
            statement.bind(3, *day.count);
        else
            statement.bind(3);
    };
    SQLite::Statement update(db, "UPDATE daily_measurements SET count = ?3 WHERE seriesID = ?1 AND day = ?2");
    bind(update);
    // SQLite counts matched rows even when the value stays the same, so 0 means that the day is
    // not stored yet.
    if (update.exec() == 0) {
        SQLite::Statement insert(db, "INSERT INTO daily_measurements (seriesID, day, count) VALUES (?1, ?2, ?3)");
        bind(insert);
        insert.exec();
    }
    transaction.commit();
    database_->version = nextVersion();
}

// The order is by text, not by calendar: "2024-10-01" comes before "2024-9-01", so only days
// written with padded numbers sort by date.
std::vector<CachedDay> MeasurementCache::days(std::string_view seriesID) const
{
    static constexpr const char* table = "daily_measurements";
    std::lock_guard lock(database_->mutex);
    SQLite::Statement query(
        database_->connection, "SELECT seriesID, day, count FROM daily_measurements WHERE seriesID = ?1 ORDER BY day");
    query.bind(1, std::string(seriesID));
    std::vector<CachedDay> out;
    while (query.executeStep())
        out.push_back(CachedDay {
            textColumn(query, 0, table), textColumn(query, 1, table), optionalIntegerColumn(query, 2, table)});
    return out;
}

std::map<std::string, std::string> MeasurementCache::searchLimits() const
{
    static constexpr const char* table = "search_limits";
    std::lock_guard lock(database_->mutex);
    SQLite::Statement query(database_->connection, "SELECT tokenID, json FROM search_limits");
    std::map<std::string, std::string> out;
    while (query.executeStep())
        out.emplace(textColumn(query, 0, table), textColumn(query, 1, table));
    return out;
}

// An empty map simply clears the table. Deleting and inserting share one transaction, so a failed
// insert brings the old rows back.
void MeasurementCache::replaceSearchLimits(const std::map<std::string, std::string>& byTokenID)
{
    std::lock_guard lock(database_->mutex);
    auto& db = database_->connection;
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    db.exec("DELETE FROM search_limits");
    SQLite::Statement insert(db, "INSERT INTO search_limits (tokenID, json) VALUES (?1, ?2)");
    for (const auto& [tokenID, text] : byTokenID) {
        insert.bind(1, tokenID);
        insert.bind(2, text);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

void MeasurementCache::eraseAll()
{
    std::lock_guard lock(database_->mutex);
    auto& db = database_->connection;
    // Deleted rows would otherwise stay readable in the file's free pages: zero what this deletes, then
    // rebuild the file without free pages (pages freed by earlier writes still hold old rows).
    db.exec("PRAGMA secure_delete = ON");
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    db.exec("DELETE FROM daily_measurements");
    db.exec("DELETE FROM pull_requests");
    db.exec("DELETE FROM contribution_days");
    db.exec("DELETE FROM sync_state");
    db.exec("DELETE FROM search_limits");
    transaction.commit();
    database_->version = nextVersion();
    db.exec("VACUUM");
}

// Needs the lock like any other use of the connection, which was opened without SQLite's own
// mutex. The connection stays open, and later reads load their pages again.
void MeasurementCache::releaseMemory()
{
    std::lock_guard lock(database_->mutex);
    sqlite3_db_release_memory(database_->connection.getHandle());
}

} // namespace vesk
