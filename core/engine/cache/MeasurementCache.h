#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cache/CachedDay.h"
#include "cache/CalendarSource.h"
#include "cache/SyncState.h"
#include "model/ContributionSeries.h"
#include "model/Instant.h"
#include "model/PackedPullRequests.h"
#include "model/PullRequestRecord.h"

namespace vesk {

// The one SQLite database of the program: for one account, the contribution calendar, the pull requests, the
// sync state, and daily values of named series.
//
// One object may be shared by every thread: each operation is one access to the single connection, taken in
// turn, and each write is one transaction that commits whole or leaves the database as it was. Operations
// throw MeasurementError for bad input, DecodingError for an unreadable stored state, and the database layer's
// errors (std::runtime_error) unchanged.
class MeasurementCache {
public:
    // Opens the database file at `path`, creating it (and missing parent folders, 0700; the file 0600) when
    // absent, and brings its schema up to date. Without a path the database lives in memory, private to this
    // object.
    explicit MeasurementCache(const std::optional<std::filesystem::path>& path = std::nullopt);
    ~MeasurementCache();
    MeasurementCache(const MeasurementCache&) = delete;
    MeasurementCache& operator=(const MeasurementCache&) = delete;

    // Whether the stored data belong to `login` (ignoring case); true while no account is recorded.
    bool holds(std::string_view login) const;
    // The stored state, or the default one when none was written.
    SyncState syncState() const;

    // Empties calendar and pull requests and records `login` as the account; named series stay.
    void reset(const std::string& login);

    // Replaces the whole calendar and records where it came from and when.
    void replaceCalendar(const CalendarCounts& days, CalendarSource source, Instant at);
    // The stored calendar; rows whose day text is not a valid day are left out.
    CalendarCounts calendar() const;

    // Replaces every stored pull request (first record of each id wins) and sets the coverage, the incomplete
    // flag and the checkpoints as given; `at` becomes both the last and the last full sync.
    void replacePullRequests(const std::vector<PullRequestRecord>& records, Instant coveringFrom, bool incomplete,
        const std::map<std::string, Instant>& checkpoints, Instant at);
    // Merges pull requests by id. Coverage only moves earlier, the incomplete flag only turns on, checkpoints
    // are updated key by key.
    void upsertPullRequests(const std::vector<PullRequestRecord>& records, Instant coveringFrom, bool incomplete,
        const std::map<std::string, Instant>& checkpoints, Instant at);
    // Every stored pull request by creation time (ties in the order they were first stored).
    std::vector<PullRequestRecord> pullRequests() const;

    // What a snapshot is made of, read in one access, with the version it reflects.
    struct Contents {
        std::uint64_t version = 0;
        SyncState state;
        CalendarCounts calendar;
        // In storage order (not by creation); each id once, as it is the table's key. Packed: a snapshot's
        // builder keeps them all.
        PackedPullRequests pullRequests;
    };
    // `onPullRequest` sees each pull request as soon as it is read, while the record is still fresh in the
    // processor's caches, so that counting it costs no second trip through memory. It runs under the cache's
    // lock: it may only look at the record, never call the cache or wait.
    Contents contents(const std::function<void(const PullRequestView&)>& onPullRequest = nullptr) const;

    // Changes with every committed write of measurements or sync state (eraseAll included) and never otherwise.
    // Versions are drawn from one counter of the process, so no two caches ever show the same one: a reader that kept
    // what it read at a version needs to read again exactly when the version it finds differs.
    std::uint64_t version() const;

    // Stores one day of a named series, replacing that day's previous value.
    void save(const CachedDay& day);
    // The days of one series (exact id) in text order of their day.
    std::vector<CachedDay> days(std::string_view seriesID) const;

    // What the search rate limiter last wrote, as its texts by token id (never a token's value). These rows
    // are no part of what readers of the measurements see: writing them leaves version() as it is, and reset()
    // keeps them, as GitHub's limits follow the tokens, not the account.
    std::map<std::string, std::string> searchLimits() const;
    // Replaces every row of them with these.
    void replaceSearchLimits(const std::map<std::string, std::string>& byTokenID);

    // Deletes every row of every table; the schema stays, so the cache reads as new. The deleted data are
    // overwritten and the file rebuilt, so no byte of them stays in it.
    void eraseAll();

    // Gives back the connection's cached pages and what else it holds that it can read again; for a program that
    // sits idle between syncs.
    void releaseMemory();

private:
    struct Database;
    std::unique_ptr<Database> database_;
};

} // namespace vesk
