/*
 * Brings a cache database up to the current tables by running the named migrations it has not yet
 * recorded. migrate first makes sure the bookkeeping table exists, then reads the recorded names
 * once and walks the list in order, committing each migration together with its name. A second
 * call on the same database therefore finds every name recorded and changes nothing.
 */
#include "cache/CacheSchema.h"

#include <algorithm>

#include <SQLiteCpp/SQLiteCpp.h>

namespace vesk {

namespace {

constexpr const char* kBookkeeping = "CREATE TABLE schema_migrations (identifier TEXT NOT NULL PRIMARY KEY)";

bool hasTable(SQLite::Database& db, const char* name)
{
    SQLite::Statement query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    query.bind(1, name);
    return query.executeStep();
}

} // namespace

// The name alone marks a migration as done, so editing the statements under a recorded name has no
// effect on existing files; a schema change needs a new entry at the end of the list.
const std::vector<CacheSchema::Migration>& CacheSchema::migrations()
{
    // Constraints are SQL expressions: a double-quoted CHECK would be a string literal and reject every row.
    static const std::vector<Migration> list {
        {"createDailyMeasurements",
            {"CREATE TABLE daily_measurements (seriesID TEXT NOT NULL, day TEXT NOT NULL, count INTEGER, "
             "PRIMARY KEY (seriesID, day), CHECK (count IS NULL OR count >= 0))"}},
        {"createSourceRecords",
            {"CREATE TABLE pull_requests (id TEXT NOT NULL PRIMARY KEY, number INTEGER NOT NULL, title TEXT NOT NULL, "
             "repository TEXT NOT NULL, url TEXT NOT NULL, isDraft BOOLEAN NOT NULL, createdAt DATETIME NOT NULL, "
             "mergedAt DATETIME)",
                "CREATE TABLE contribution_days (day TEXT NOT NULL PRIMARY KEY, count INTEGER NOT NULL CHECK (count >= "
                "0))",
                "CREATE TABLE sync_state (id INTEGER PRIMARY KEY, json TEXT NOT NULL)"}},
        // Beside the sync state: what the search rate limiter knew, one row per token id, so that a restart
        // keeps GitHub's limits.
        {"createSearchLimits", {"CREATE TABLE search_limits (tokenID TEXT NOT NULL PRIMARY KEY, json TEXT NOT NULL)"}},
    };
    return list;
}

std::vector<std::string> CacheSchema::appliedMigrations(SQLite::Database& db)
{
    std::vector<std::string> names;
    if (!hasTable(db, "schema_migrations"))
        return names;
    // Names are inserted one by one as migrations finish, so rowid order is the order of
    // application.
    SQLite::Statement query(db, "SELECT identifier FROM schema_migrations ORDER BY rowid");
    while (query.executeStep())
        names.push_back(query.getColumn(0).getString());
    return names;
}

void CacheSchema::migrate(SQLite::Database& db)
{
    if (!hasTable(db, "schema_migrations")) {
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        db.exec(kBookkeeping);
        transaction.commit();
    }
    const auto applied = appliedMigrations(db);
    for (const auto& migration : migrations()) {
        if (std::find(applied.begin(), applied.end(), migration.name) != applied.end())
            continue;
        // SQLite rolls back table creation too, so if a statement or the record fails, the
        // destructor undoes both and the next call tries this migration again.
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        for (const auto statement : migration.statements)
            db.exec(std::string(statement));
        SQLite::Statement record(db, "INSERT INTO schema_migrations (identifier) VALUES (?1)");
        record.bind(1, std::string(migration.name));
        record.exec();
        transaction.commit();
    }
}

} // namespace vesk
