#include "github/SearchRateLimiter.h"

#include <algorithm>
#include <cmath>

namespace vesk {

SearchRateLimiter::SearchRateLimiter(Clock now, Sleeper sleep)
    : now_(std::move(now))
    , sleep_(std::move(sleep))
{ }

void SearchRateLimiter::acquire(std::stop_token stop)
{
    for (;;) {
        Seconds wait {0};
        {
            std::lock_guard lock(mutex_);
            const Instant t = now_();
            std::erase_if(sent_, [&](Instant d) { return t - d >= window; });
            if (blockedUntil_ && *blockedUntil_ > t) {
                wait = *blockedUntil_ - t;
            } else if (sent_.size() < static_cast<std::size_t>(requestsPerWindow)) {
                sent_.push_back(t);
                return;
            } else {
                wait = window - (t - sent_.front());
            }
        }
        sleep_(std::max(minimumSleep, wait), stop);
    }
}

void SearchRateLimiter::observe(std::optional<std::int64_t> remaining, std::optional<Instant> resetAt)
{
    std::lock_guard lock(mutex_);
    if (!remaining || *remaining >= 1) {
        blockedUntil_.reset();
    } else if (*remaining == 0 && resetAt) {
        const Instant t = now_();
        const Seconds ahead = *resetAt - t;
        blockedUntil_ = std::isfinite(ahead.count()) && ahead <= longestBlock ? *resetAt : t + longestBlock;
    }
}

int SearchRateLimiter::requestsInWindow() const
{
    std::lock_guard lock(mutex_);
    const Instant t = now_();
    return static_cast<int>(std::count_if(sent_.begin(), sent_.end(), [&](Instant d) { return t - d < window; }));
}

} // namespace vesk
