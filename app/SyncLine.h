#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <QLabel>
#include <QString>
#include <QTimer>

#include "model/Instant.h"

namespace vesk {

// The line that says how long ago the data was last synced: "Not synced yet", or "Synced " and ICU's wording of
// the age in its largest whole unit ("Synced 5 minutes ago", "Synced yesterday").
namespace SyncLine {

QString text(std::optional<Instant> synced, Instant now, std::string_view locale);
// When the wording of the age changes next: the next whole step of its unit, or the first step of a larger unit;
// none without a sync. A sync stamped after `now` reads as just now.
std::optional<Instant> nextChange(std::optional<Instant> synced, Instant now);

} // namespace SyncLine

// The sync line as a label that keeps its wording current: it rewords itself when the age reaches its next step,
// read from the given clock (waiting at most a minute at a time, so that time spent asleep is caught up soon).
class SyncLineLabel final : public QLabel {
    Q_OBJECT

public:
    explicit SyncLineLabel(std::function<Instant()> clock, QWidget* parent = nullptr);

    void setSynced(std::optional<Instant> synced);
    // Words the line for the clock's current time and waits for the next change.
    void reword();
    // When the line rewords itself next; none while it has nothing to wait for.
    std::optional<Instant> nextReword() const { return next_; }

private:
    std::function<Instant()> clock_;
    std::optional<Instant> synced_;
    std::optional<Instant> next_;
    QTimer timer_;
};

} // namespace vesk
