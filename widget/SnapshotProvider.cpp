/*
 * Turns what was read from the shared file into dated entries for the widget. timeline() asks for
 * the moments at which the label of the sync's age changes and gives their entries one shared
 * snapshot, or null without one. snapshot() falls back to placeholder data instead.
 */
#include "widget/SnapshotProvider.h"

#include <algorithm>

#include "snapshot/SyncAgeLabel.h"

namespace vesk::SnapshotProvider {

SnapshotEntry placeholder(const Clock& now)
{
    return {now(), std::make_shared<const DashboardSnapshot>(DashboardSnapshot::placeholder())};
}

SnapshotEntry snapshot(const Reader& readFile, const Clock& now)
{
    auto read = readFile();
    if (!read)
        return placeholder(now);
    return {now(), std::make_shared<const DashboardSnapshot>(std::move(*read))};
}

SnapshotTimeline timeline(std::optional<DashboardSnapshot> snapshot, const Clock& now)
{
    std::shared_ptr<const DashboardSnapshot> shared;
    if (snapshot)
        shared = std::make_shared<const DashboardSnapshot>(std::move(*snapshot));
    const std::optional<Instant> synced = shared ? shared->lastSuccessfulSync : std::nullopt;

    SnapshotTimeline result;
    for (const Instant date : SyncAgeLabel::updates(synced, now(), kMinuteMarks))
        result.entries.push_back({date, shared});
    const Instant second = now();
    // The later date wins: with the last mark an hour away and an interval of half an hour, the
    // reload waits for the mark; with a single entry for now, the interval decides.
    result.reloadAfter
        = result.entries.empty() ? second : std::max(second + kReloadInterval, result.entries.back().date);
    return result;
}

SnapshotTimeline timeline(const Reader& read, const Clock& now)
{
    return timeline(read(), now);
}

} // namespace vesk::SnapshotProvider
