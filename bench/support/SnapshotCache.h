#pragma once

#include <filesystem>

#include "model/Instant.h"
#include "settings/DashboardSettings.h"

namespace vesk::bench {

// The snapshot benchmarks' present: Tuesday 2024-03-05, 12:00 in Berlin.
Instant snapshotNow();

// Settings that show merged pull requests over a year with a 30-day average, a quota of merges and the medium
// widget on opened pull requests: two pull-request series and the quota from one cache.
DashboardSettings snapshotSettings();

// A cache file of `count` pull requests of "octo" in 40 repositories, created evenly over the 400 days before
// snapshotNow(), two in three merged, with 400 days of calendar.
void writeSnapshotCache(const std::filesystem::path& path, int count);

} // namespace vesk::bench
