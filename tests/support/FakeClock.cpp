#include "support/FakeClock.h"

#include <numeric>

#include "model/Cancelled.h"

namespace vesk::testing {

FakeClock::FakeClock(Instant start)
    : now_(start)
{ }

Instant FakeClock::now() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

void FakeClock::advance(double seconds)
{
    std::lock_guard lock(mutex_);
    now_ += Seconds {seconds};
}

void FakeClock::set(Instant at)
{
    std::lock_guard lock(mutex_);
    now_ = at;
}

std::function<Instant()> FakeClock::clock()
{
    return [this] { return now(); };
}

std::function<void(double, std::stop_token)> FakeClock::sleeper()
{
    return [this](double seconds, std::stop_token stop) {
        if (stop.stop_requested())
            throw Cancelled();
        std::lock_guard lock(mutex_);
        sleeps_.push_back(seconds);
        now_ += Seconds {seconds};
    };
}

std::vector<double> FakeClock::sleeps() const
{
    std::lock_guard lock(mutex_);
    return sleeps_;
}

double FakeClock::sleptSeconds() const
{
    std::lock_guard lock(mutex_);
    return std::accumulate(sleeps_.begin(), sleeps_.end(), 0.0);
}

} // namespace vesk::testing
