#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cache/MeasurementCache.h"
#include "settings/DashboardSettings.h"
#include "snapshot/DashboardSnapshot.h"

namespace vesk {

// Turns the settings and the cache into the snapshot that every view and the widget draw.
namespace SnapshotBuilder {

// Data whose last successful sync is older than this get the stale notice.
inline constexpr Seconds staleAfter {2700};

std::string tokenNeededNotice(Metric metric);
std::string notSyncedNotice(std::string_view login);

// Throws whatever a cache read throws. `now` is the present for today, staleness, `generatedAt` and the stale
// notice's relative date; `locale` words that date.
DashboardSnapshot build(const DashboardSettings& settings, const MeasurementCache& cache, bool tokenUsable,
    const std::vector<std::string>& problems, Instant now, std::int64_t firstWeekday, std::string_view locale);

} // namespace SnapshotBuilder
} // namespace vesk
