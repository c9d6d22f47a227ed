#include "platform/BootClockPollScheduler.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace vesk {

namespace {

// A timer interval is an int of milliseconds; longer waits are taken in steps and the deadline looked at again.
constexpr double kLongestTimerMilliseconds = std::numeric_limits<int>::max() / 2.0;

} // namespace

BootClockPollScheduler::BootClockPollScheduler(Clock continuousNow, QObject* parent)
    : PollScheduler(parent)
    , now_(std::move(continuousNow))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &BootClockPollScheduler::recheck);
}

void BootClockPollScheduler::schedule(Seconds delay)
{
    // A delay that is not a number counts as none; an infinite one is never due.
    deadline_ = now_() + (std::isnan(delay.count()) ? Seconds {0} : delay);
    recheck();
}

void BootClockPollScheduler::cancel()
{
    deadline_.reset();
    timer_.stop();
}

void BootClockPollScheduler::recheck()
{
    if (!deadline_)
        return;
    const double left = (*deadline_ - now_()).count() * 1000.0;
    if (left <= 0) {
        cancel();
        emit due();
        return;
    }
    timer_.start(static_cast<int>(std::ceil(std::min(left, kLongestTimerMilliseconds))));
}

} // namespace vesk
