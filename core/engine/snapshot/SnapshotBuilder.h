#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cache/MeasurementCache.h"
#include "settings/DashboardSettings.h"
#include "snapshot/DashboardSnapshot.h"

namespace vesk {

// Turns the settings and the cache into the snapshot that every view and the widget draw.
//
// A builder keeps what it last read of a cache together with the cache's version, and reads again only when the
// cache was written since (or is another cache): rebuilding after a change of settings costs no read. One
// builder belongs to one thread; the cache it reads may be shared. A copy shares what the original kept (it is
// never changed, only replaced), so a copy can rebuild on another thread and be handed back.
class SnapshotBuilder {
public:
    // Data whose last successful sync is older than this get the stale notice.
    static constexpr Seconds staleAfter {2700};

    static std::string notSyncedNotice(std::string_view login);

    // A snapshot from a fresh read of the cache. Throws whatever a cache read throws. `now` is the present for
    // today, staleness, `generatedAt` and the stale notice's relative date; `locale` words that date.
    static DashboardSnapshot build(const DashboardSettings& settings, const MeasurementCache& cache, bool tokenUsable,
        const std::vector<std::string>& problems, Instant now, std::int64_t firstWeekday, std::string_view locale);

    // The snapshot build() gives for the same arguments, reading the cache only when its version moved since this
    // builder's last read. A read that throws leaves nothing kept.
    DashboardSnapshot rebuild(const DashboardSettings& settings, const MeasurementCache& cache, bool tokenUsable,
        const std::vector<std::string>& problems, Instant now, std::int64_t firstWeekday, std::string_view locale);

    // What the last rebuild read, or null when it read nothing.
    const MeasurementCache::Contents* kept() const { return kept_.get(); }

private:
    std::shared_ptr<const MeasurementCache::Contents> kept_;
};

} // namespace vesk
