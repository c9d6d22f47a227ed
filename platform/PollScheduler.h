#pragma once

#include <QObject>

#include "model/Instant.h"

namespace vesk {

// When the poll loop's next pass is due: one deadline at a time, counted on a clock that goes on while the
// computer sleeps. GUI thread only.
class PollScheduler : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~PollScheduler() override = default;

    // Replaces any earlier deadline; `due` is emitted once, `delay` from now.
    virtual void schedule(Seconds delay) = 0;
    // Drops the deadline; nothing is emitted until the next schedule().
    virtual void cancel() = 0;
    // Looks at the clock again (after a wake): emits `due` at once when the deadline has passed.
    virtual void recheck() = 0;

signals:
    void due();
};

} // namespace vesk
