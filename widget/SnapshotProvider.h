#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "model/Instant.h"
#include "snapshot/DashboardSnapshot.h"
#include "widget/SnapshotEntry.h"

namespace vesk {

// The entries of one timeline, in date order, and when the host asks for the next one.
struct SnapshotTimeline {
    std::vector<SnapshotEntry> entries;
    Instant reloadAfter {};

    bool operator==(const SnapshotTimeline&) const = default;
};

// Turns the shared snapshot file into timelines. Nothing is kept between requests: each one reads the file
// again, so the widget shows whatever the application published last.
namespace SnapshotProvider {

using Clock = std::function<Instant()>;
// Reads the shared file; none when there is none or it cannot be read. SharedSnapshot::read in the program.
using Reader = std::function<std::optional<DashboardSnapshot>()>;

// Minute marks after the first entry, so the footer's sync age moves on for an hour without another request.
inline constexpr int kMinuteMarks = 60;
// The latest reload of a timeline is this long after it was made.
inline constexpr Seconds kReloadInterval {1800};

// Dated now, with the placeholder snapshot; reads no file.
SnapshotEntry placeholder(const Clock& now);
// Dated now, with the file's snapshot, or the placeholder when nothing could be read.
SnapshotEntry snapshot(const Reader& read, const Clock& now);
// Now, then one entry at each minute the sync's age changes (none without a sync), all with `snapshot`; the
// reload after half an hour or at the last entry, whichever is later. The clock is read twice: for the entries,
// then for the reload.
SnapshotTimeline timeline(std::optional<DashboardSnapshot> snapshot, const Clock& now);
// The same over one read of the file.
SnapshotTimeline timeline(const Reader& read, const Clock& now);

} // namespace SnapshotProvider
} // namespace vesk
