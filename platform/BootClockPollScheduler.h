#pragma once

#include <functional>
#include <optional>

#include <QTimer>

#include "platform/BootClock.h"
#include "platform/PollScheduler.h"

namespace vesk {

// A deadline on CLOCK_BOOTTIME, watched by a timer. The timer's own clock stops while the computer sleeps,
// so each timeout and each recheck() compares the deadline with the boot clock and either fires or waits
// for the time that is really left.
class BootClockPollScheduler final : public PollScheduler {
    Q_OBJECT

public:
    using Clock = std::function<Seconds()>;

    explicit BootClockPollScheduler(Clock continuousNow = bootClockNow, QObject* parent = nullptr);

    void schedule(Seconds delay) override;
    void cancel() override;
    void recheck() override;

    // On the scheduler's clock; none while nothing is scheduled.
    std::optional<Seconds> deadline() const { return deadline_; }

private:
    Clock now_;
    std::optional<Seconds> deadline_;
    QTimer timer_;
};

} // namespace vesk
