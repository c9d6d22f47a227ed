#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <QLabel>
#include <QObject>
#include <QString>
#include <QTimer>

#include "model/Instant.h"

namespace vesk {

// The line that says how long ago the data was last synced: "Not synced yet", or "Synced " and ICU's wording of
// the age in its largest whole unit ("Synced 5 minutes ago", "Synced yesterday").
namespace SyncLine {

QString text(std::optional<Instant> synced, Instant now, std::string_view locale);
// The age alone, as ICU words it ("5 minutes ago", "yesterday", "now"); a sync stamped after `now` reads as now.
QString age(Instant synced, Instant now, std::string_view locale);
// When the wording of the age changes next: the next whole step of its unit, or the first step of a larger unit;
// none without a sync. A sync stamped after `now` reads as just now.
std::optional<Instant> nextChange(std::optional<Instant> synced, Instant now);

} // namespace SyncLine

// Keeps a sync line's wording current: `due` asks for the wording at once when the sync changes, and again when
// the age reaches its next step, read from the given clock (waiting at most a minute at a time, so that time spent
// asleep is caught up soon).
class SyncLineTimer final : public QObject {
    Q_OBJECT

public:
    // When a wording of the age changes next after `now`; none while it has nothing to wait for.
    using NextChange = std::function<std::optional<Instant>(std::optional<Instant> synced, Instant now)>;

    // Steps of SyncLine's wording.
    explicit SyncLineTimer(std::function<Instant()> clock, QObject* parent = nullptr);
    // Steps of another wording of the same age (the widget's).
    SyncLineTimer(std::function<Instant()> clock, NextChange nextChange, QObject* parent = nullptr);

    std::optional<Instant> synced() const { return synced_; }
    void setSynced(std::optional<Instant> synced);
    // Words the line for the clock's current time and waits for the next change.
    void reword();
    // When the line is worded next; none while it has nothing to wait for.
    std::optional<Instant> nextReword() const { return next_; }
    // Waits no more (while nothing shows the line); the next reword() or setSynced() starts again.
    void stop();

signals:
    // The line is to be worded for the sync at `now`.
    void due(std::optional<Instant> synced, Instant now);

private:
    std::function<Instant()> clock_;
    NextChange nextChange_;
    std::optional<Instant> synced_;
    std::optional<Instant> next_;
    bool worded_ = false;
    QTimer timer_;
};

// The sync line as a label that keeps its wording current.
class SyncLineLabel final : public QLabel {
    Q_OBJECT

public:
    explicit SyncLineLabel(std::function<Instant()> clock, QWidget* parent = nullptr);

    void setSynced(std::optional<Instant> synced) { timer_.setSynced(synced); }
    void reword() { timer_.reword(); }
    std::optional<Instant> nextReword() const { return timer_.nextReword(); }

private:
    SyncLineTimer timer_;
};

} // namespace vesk
