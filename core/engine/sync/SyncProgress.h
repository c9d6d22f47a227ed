#pragma once

#include "sync/SyncStage.h"

namespace vesk {

// Reported each time a sync enters a stage. `cacheChanged`: this sync stored new measurements (the calendar or
// the recent pull requests) before the stage, so views drawn from the cache are out of date.
struct SyncProgress {
    SyncStage stage;
    bool cacheChanged = false;

    bool operator==(const SyncProgress&) const = default;
};

} // namespace vesk
