#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/PullRequestRecord.h"
#include "settings/DashboardSettings.h"
#include "snapshot/DashboardSnapshot.h"
#include "snapshot/SnapshotBuilder.h"

namespace vesk {

class MeasurementCache;

// One rebuild of the model's snapshot as a value, so that the cache's read and the build can run on another
// thread than the GUI thread: the model fills in what it knows there, run() reads (only what moved) and builds
// on any thread, and the model takes the result in on the GUI thread. The cache is read once per rebuild: the
// records come from the same read as the snapshot.
struct SnapshotRebuild {
    // What the model gives.
    std::shared_ptr<const MeasurementCache> cache;
    SnapshotBuilder builder; // the model's, sharing what it kept; handed back with what this run read
    std::string account;
    DashboardSettings settings; // for the measured account: login = account
    bool tokenUsable = false;
    // A saved token's owner check has no answer yet: it is not a missing token.
    bool checkingTokens = false;
    std::vector<std::string> problems;
    Instant now;
    std::int64_t firstWeekday = 1;
    std::string locale;
    // The cache version the model's records were read at, for this account; none when they must be read.
    std::optional<std::uint64_t> recordsVersion;
    std::uint64_t generation = 0; // the model takes in only the result of its latest rebuild

    // What run() gives.
    DashboardSnapshot snapshot;
    // Every record by creation time when the cache holds the account's data; set only when read again.
    std::optional<std::vector<PullRequestRecord>> records;
    std::uint64_t readVersion = 0; // the version `records` reflect
    std::optional<std::string> failure; // why the cache could not be read

    // Never throws: a failed read or build leaves `failure` set and nothing else.
    void run();
};

} // namespace vesk
