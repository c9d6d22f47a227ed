/*
 * Fills the eight parameters from one record, in an order both the insert and the update share.
 */
#include "cache/PullRequestRows.h"

#include <SQLiteCpp/Statement.h>

namespace vesk::PullRequestRows {

void bind(SQLite::Statement& statement, const PullRequestRecord& record)
{
    statement.bindNoCopy(1, record.id);
    statement.bind(2, record.number);
    statement.bindNoCopy(3, record.title);
    statement.bindNoCopy(4, record.repository);
    statement.bindNoCopy(5, record.url);
    statement.bind(6, record.isDraft ? 1 : 0);
    statement.bind(7, cacheTimestampText(record.createdAt));
    // SQLite keeps bindings across a reset, so NULL is bound explicitly; otherwise a reused
    // statement would keep the previous row's merge date.
    if (record.mergedAt)
        statement.bind(8, cacheTimestampText(*record.mergedAt));
    else
        statement.bind(8);
}

} // namespace vesk::PullRequestRows
