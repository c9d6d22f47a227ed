#pragma once

#include <vector>

#include "model/PullRequestRecord.h"

namespace vesk {

// The records of a pull-request search, and whether some matching pull requests may be missing from them.
struct PullRequestFetch {
    std::vector<PullRequestRecord> records;
    bool isIncomplete = false;

    // One fetch from several: a later record replaces an earlier one with the same id; the records are sorted by
    // creation, earliest first; incomplete when any input is. No inputs give no records, complete.
    static PullRequestFetch merged(const std::vector<PullRequestFetch>& fetches);

    bool operator==(const PullRequestFetch&) const = default;
};

} // namespace vesk
