#pragma once

#include <memory>

#include "model/Instant.h"
#include "snapshot/DashboardSnapshot.h"

namespace vesk {

// One entry of the widget's timeline: from `date` on it is shown, and drawn as if `date` were the present.
struct SnapshotEntry {
    Instant date {};
    // The snapshot as read from the shared file; null when there was none or it could not be read. Every entry
    // of one timeline shares the same value, so a timeline of 61 entries holds one snapshot, not 61 copies.
    std::shared_ptr<const DashboardSnapshot> snapshot;

    bool operator==(const SnapshotEntry& other) const
    {
        return date == other.date
            && (snapshot == other.snapshot || (snapshot && other.snapshot && *snapshot == *other.snapshot));
    }
};

} // namespace vesk
