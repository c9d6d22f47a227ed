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

void FakeClock::advance(Seconds by)
{
    std::lock_guard lock(mutex_);
    now_ += by;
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

std::function<void(Seconds, std::stop_token)> FakeClock::sleeper()
{
    return [this](Seconds wait, std::stop_token stop) {
        if (stop.stop_requested())
            throw Cancelled();
        std::lock_guard lock(mutex_);
        sleeps_.push_back(wait);
        now_ += wait;
    };
}

std::vector<Seconds> FakeClock::sleeps() const
{
    std::lock_guard lock(mutex_);
    return sleeps_;
}

Seconds FakeClock::slept() const
{
    std::lock_guard lock(mutex_);
    return std::accumulate(sleeps_.begin(), sleeps_.end(), Seconds {0});
}

} // namespace vesk::testing
