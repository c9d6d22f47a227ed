#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace SQLite {
class Database;
}

namespace vesk {

// The cache's tables and the named migrations that create them. Applied migrations are recorded in the
// database itself, so each runs once per file.
namespace CacheSchema {
struct Migration {
    std::string_view name;
    std::vector<std::string_view> statements;
};

// In the order they are applied.
const std::vector<Migration>& migrations();

// Runs every migration the database has not recorded, each in its own transaction, recording it on success.
// The first failure is thrown and leaves that migration unapplied.
void migrate(SQLite::Database& db);

// The names recorded as applied, in the order they were applied.
std::vector<std::string> appliedMigrations(SQLite::Database& db);
} // namespace CacheSchema

} // namespace vesk
