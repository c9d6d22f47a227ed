#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QTimer>

#include "model/Instant.h"
#include "settings/WidgetSize.h"
#include "widget/SnapshotProvider.h"
#include "widget/WidgetWindow.h"

namespace vesk {

// What the host stands on: the shared file, the wall clock, the desktop's URL opener and the positions file.
struct WidgetHostServices {
    SnapshotProvider::Reader read;
    SnapshotProvider::Clock now;
    WidgetWindow::Opener open;
    std::optional<std::filesystem::path> positionsFile;

    // SharedSnapshot::read, the system clock, QDesktopServices and the positions in the configuration folder.
    static WidgetHostServices standard();
};

// Shows one window per size asked for and keeps them on the right entry of the provider's timeline: each entry
// from its date on, a new timeline once the reload date has passed or whenever reload() is called (the
// application's signal). Timers do not count the time the computer sleeps, so the host never waits longer
// than a minute before it looks at the wall clock again: after a suspend, a changed clock or a missed timer
// the entry shown is right again within a minute.
class WidgetHost final : public QObject {
public:
    // The longest wait between two looks at the wall clock.
    static constexpr Seconds kLongestWait {60};

    // Duplicate sizes open one window; the timeline is read at once.
    WidgetHost(const std::vector<WidgetSize>& sizes, WidgetHostServices services, QObject* parent = nullptr);
    ~WidgetHost() override;

    // Shows every window where it was left.
    void show();
    // Reloads the timeline whenever `source` emits `signal`.
    template <typename Source>
    void reloadOn(const Source* source, void (Source::*signal)())
    {
        connect(source, signal, this, &WidgetHost::reload);
    }

    const SnapshotTimeline& timeline() const { return timeline_; }
    // The entry the windows show.
    const SnapshotEntry& entry() const { return timeline_.entries[shown_]; }
    const std::vector<std::unique_ptr<WidgetWindow>>& windows() const { return windows_; }
    // The wait before the clock is looked at next.
    Seconds pendingWait() const { return wait_; }
    // How many timelines were read.
    int reloads() const { return reloads_; }

    // Reads the file again and shows the new timeline's entry for now.
    void reload();
    // Looks at the clock: a new timeline when its reload date has passed, else the entry for now.
    void recheck();

private:
    void showEntryAt(Instant now);
    void scheduleFrom(Instant now);

    WidgetHostServices services_;
    std::shared_ptr<WidgetPositions> positions_;
    std::vector<std::unique_ptr<WidgetWindow>> windows_;
    SnapshotTimeline timeline_;
    std::size_t shown_ = 0;
    Seconds wait_ {0};
    int reloads_ = 0;
    QTimer timer_;
};

} // namespace vesk
