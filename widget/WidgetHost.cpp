/*
 * Owns the widget windows and moves them along one shared timeline. A reload reads a timeline,
 * shows the entry for the present and arms a single-shot timer; the timeout leads to recheck(),
 * which either reloads or repeats the last two steps. Each path ends in scheduleFrom(), which
 * keeps the cycle running.
 */
#include "widget/WidgetHost.h"

#include <algorithm>
#include <cmath>

#include <QDesktopServices>

#include "snapshot/SharedSnapshot.h"

namespace vesk {

WidgetHostServices WidgetHostServices::standard()
{
    return {&SharedSnapshot::read, &currentInstant, [](const QUrl& url) { QDesktopServices::openUrl(url); },
        WidgetPositions::standardFile()};
}

WidgetHost::WidgetHost(const std::vector<WidgetSize>& sizes, WidgetHostServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , positions_(std::make_shared<WidgetPositions>(services_.positionsFile))
{
    // Walking the supported sizes rather than the requested ones drops duplicates and fixes the
    // order: large, small, small opens small, then large.
    for (const WidgetSize size : VeskographWidget::supportedSizes) {
        if (std::find(sizes.begin(), sizes.end(), size) != sizes.end())
            windows_.push_back(std::make_unique<WidgetWindow>(size, services_.open, positions_));
    }
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &WidgetHost::recheck);
    reload();
}

WidgetHost::~WidgetHost() = default;

void WidgetHost::show()
{
    for (const auto& window : windows_) {
        window->restorePosition();
        window->show();
    }
}

void WidgetHost::reload()
{
    timeline_ = SnapshotProvider::timeline(services_.read, services_.now);
    ++reloads_;
    shown_ = 0;
    // The clock is read again because building the timeline took time.
    const Instant now = services_.now();
    showEntryAt(now);
    scheduleFrom(now);
}

void WidgetHost::recheck()
{
    const Instant now = services_.now();
    if (now >= timeline_.reloadAfter) {
        // reload() arms the timer itself, so nothing more is scheduled here.
        reload();
        return;
    }
    showEntryAt(now);
    scheduleFrom(now);
}

// The last entry whose date has come; the first one while the clock stands before every date.
void WidgetHost::showEntryAt(Instant now)
{
    const auto& entries = timeline_.entries;
    // Finds the first entry still in the future; the one before it is current. With dates 0, 30
    // and 90 s and now at 30, it finds the third, so shown_ becomes 1.
    const auto next = std::upper_bound(
        entries.begin(), entries.end(), now, [](Instant at, const SnapshotEntry& entry) { return at < entry.date; });
    shown_ = next == entries.begin() ? 0 : static_cast<std::size_t>(next - entries.begin() - 1);
    const SnapshotEntry& entry = entries[shown_];
    for (const auto& window : windows_) {
        const SnapshotEntry& drawn = window->view().entry();
        if (drawn.date != entry.date || drawn.snapshot != entry.snapshot)
            window->view().setEntry(entry);
    }
}

void WidgetHost::scheduleFrom(Instant now)
{
    Instant due = timeline_.reloadAfter;
    if (shown_ + 1 < timeline_.entries.size())
        due = std::min(due, timeline_.entries[shown_ + 1].date);
    // An overdue date gives 0 and one 1800 s away gives 60. Rounding up to whole milliseconds
    // keeps the timer from being set short of the due date: 12.3456 s becomes 12346 ms.
    wait_ = std::clamp(due - now, Seconds {0}, kLongestWait);
    timer_.start(static_cast<int>(std::ceil(wait_.count() * 1000.0)));
}

} // namespace vesk
