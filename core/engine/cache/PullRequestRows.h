#pragma once

#include "model/PullRequestRecord.h"

namespace SQLite {
class Statement;
}

namespace vesk::PullRequestRows {

// How the cache writes a pull request as a row of `pull_requests`: the statements and the binding of a record
// to their parameters ?1..?8 in column order. Dates are "yyyy-MM-dd HH:mm:ss.SSS" UTC text.
inline constexpr const char* kColumns = "id, number, title, repository, url, isDraft, createdAt, mergedAt";
inline constexpr const char* kInsert = "INSERT INTO pull_requests (id, number, title, repository, url, isDraft, "
                                       "createdAt, mergedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
inline constexpr const char* kUpdate = "UPDATE pull_requests SET number = ?2, title = ?3, repository = ?4, url = ?5, "
                                       "isDraft = ?6, createdAt = ?7, mergedAt = ?8 WHERE id = ?1";

// The record's texts are bound without copying: the record must outlive the statement's next execution.
void bind(SQLite::Statement& statement, const PullRequestRecord& record);

} // namespace vesk::PullRequestRows
