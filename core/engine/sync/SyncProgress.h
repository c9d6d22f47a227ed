#pragma once

#include <optional>
#include <utility>

#include "sync/SyncReport.h"
#include "sync/SyncStage.h"

namespace vesk {

// Reported each time a sync enters a stage. `cacheChanged`: this sync stored new measurements (the calendar or
// the recent pull requests) before the stage, so views drawn from the cache are out of date. `tokensChecked`:
// once the token owners are known (with the calendar stage), the report so far (account, owners, token errors,
// verified tokens), so that the token states are right for the rest of a long sync.
struct SyncProgress {
    SyncProgress(SyncStage stage_, bool cacheChanged_ = false, std::optional<SyncReport> tokensChecked_ = {})
        : stage(stage_)
        , cacheChanged(cacheChanged_)
        , tokensChecked(std::move(tokensChecked_))
    { }

    SyncStage stage;
    bool cacheChanged = false;
    std::optional<SyncReport> tokensChecked;

    bool operator==(const SyncProgress&) const = default;
};

} // namespace vesk
