#include "cache/MeasurementCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "cache/CacheSchema.h"
#include "cache/PullRequestRows.h"
#include "model/MeasurementError.h"
#include "text/Text.h"

namespace vesk {

struct MeasurementCache::Database {
    // The connection is only ever used under `mutex`, so SQLite's own per-call locking is left out.
    explicit Database(const std::string& name)
        : connection(name, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX, 5000)
    { }

    // Held for each whole access and never while calling out of the cache.
    std::mutex mutex;
    SQLite::Database connection;
};

namespace {

namespace fs = std::filesystem;

// Titles and URLs of private pull requests live here: the folders we create are 0700 and the file is 0600
// before SQLite ever writes to it. Failures are left for SQLite to report when it opens the file.
void prepareFile(const fs::path& path)
{
    std::vector<fs::path> missing;
    for (auto folder = path.parent_path(); !folder.empty() && !fs::exists(folder); folder = folder.parent_path())
        missing.push_back(folder);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) == 0)
            ::chmod(it->c_str(), 0700);

    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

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

std::optional<std::int64_t> optionalIntegerColumn(const SQLite::Statement& row, int index, const char* table)
{
    if (row.getColumn(index).isNull())
        return std::nullopt;
    return integerColumn(row, index, table);
}

Instant instantColumn(const SQLite::Statement& row, int index, const char* table)
{
    const auto instant = parseCacheTimestamp(textColumn(row, index, table));
    if (!instant)
        unreadableRow(table, row.getColumnName(index));
    return *instant;
}

// The state row, or the default state when none was written. An unreadable row throws DecodingError.
SyncState readState(SQLite::Database& db)
{
    SQLite::Statement query(db, "SELECT json FROM sync_state WHERE id = 1");
    if (!query.executeStep())
        return SyncState {};
    return SyncState::fromStoredText(query.getColumn(0).getString());
}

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

MeasurementCache::MeasurementCache(const std::optional<std::filesystem::path>& path)
{
    if (path)
        prepareFile(*path);
    auto database = std::make_unique<Database>(path ? path->string() : std::string(":memory:"));
    CacheSchema::migrate(database->connection);
    database_ = std::move(database);
}

MeasurementCache::~MeasurementCache() = default;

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
}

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
}

CalendarCounts MeasurementCache::calendar() const
{
    std::lock_guard lock(database_->mutex);
    SQLite::Statement query(database_->connection, "SELECT day, count FROM contribution_days");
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

void MeasurementCache::replacePullRequests(const std::vector<PullRequestRecord>& records, Instant coveringFrom,
    bool incomplete, const std::map<std::string, Instant>& checkpoints, Instant at)
{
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
}

void MeasurementCache::upsertPullRequests(const std::vector<PullRequestRecord>& records, Instant coveringFrom,
    bool incomplete, const std::map<std::string, Instant>& checkpoints, Instant at)
{
    const auto unique = PullRequestRecord::deduplicated(records);

    std::lock_guard lock(database_->mutex);
    auto& db = database_->connection;
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    auto state = readState(db);
    PullRequestWriter writer(db);
    for (const auto& record : unique)
        writer.merge(record);
    if (!state.pullRequestCoverageStart || *state.pullRequestCoverageStart > coveringFrom)
        state.pullRequestCoverageStart = coveringFrom;
    state.pullRequestResultsIncomplete = state.pullRequestResultsIncomplete || incomplete;
    state.lastPullRequestSync = at;
    for (const auto& [key, instant] : checkpoints)
        state.pullRequestCheckpoints[key] = instant;
    writeState(db, state);
    transaction.commit();
}

std::vector<PullRequestRecord> MeasurementCache::pullRequests() const
{
    static constexpr const char* table = "pull_requests";
    std::lock_guard lock(database_->mutex);
    SQLite::Statement query(database_->connection,
        std::string("SELECT ") + PullRequestRows::kColumns + " FROM pull_requests ORDER BY createdAt, rowid");
    std::vector<PullRequestRecord> out;
    while (query.executeStep()) {
        PullRequestRecord record;
        record.id = textColumn(query, 0, table);
        record.number = integerColumn(query, 1, table);
        record.title = textColumn(query, 2, table);
        record.repository = textColumn(query, 3, table);
        record.url = textColumn(query, 4, table);
        record.isDraft = integerColumn(query, 5, table) != 0;
        record.createdAt = instantColumn(query, 6, table);
        if (!query.getColumn(7).isNull())
            record.mergedAt = instantColumn(query, 7, table);
        out.push_back(std::move(record));
    }
    return out;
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
    if (update.exec() == 0) {
        SQLite::Statement insert(db, "INSERT INTO daily_measurements (seriesID, day, count) VALUES (?1, ?2, ?3)");
        bind(insert);
        insert.exec();
    }
    transaction.commit();
}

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
    transaction.commit();
    db.exec("VACUUM");
}

} // namespace vesk
