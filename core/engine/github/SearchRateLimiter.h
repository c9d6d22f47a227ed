#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

#include "model/Instant.h"

namespace vesk {

// Keeps every issue-search request of the process within 28 per sliding 60 seconds, and holds requests while
// GitHub reports that none remain. Clock and sleeper are injected so tests drive time by hand.
class SearchRateLimiter {
public:
    using Clock = std::function<Instant()>;
    // Waits the given time; throws (the stop's error) when the stop token is triggered.
    using Sleeper = std::function<void(Seconds wait, std::stop_token stop)>;

    static constexpr int requestsPerWindow = 28;
    static constexpr Seconds window {60.0};
    static constexpr Seconds minimumSleep {0.05};
    // A reset announced further ahead than this (or not finite) is taken as this far ahead, so that one bad
    // header cannot stop searching indefinitely.
    static constexpr Seconds longestBlock {3600.0};

    SearchRateLimiter(Clock now, Sleeper sleep);

    // Returns when one more search may be sent and records it as sent now. Throws only what the sleeper throws;
    // nothing is recorded then.
    void acquire(std::stop_token stop = {});
    // Updates the hold from a search reply's remaining count and reset time.
    void observe(std::optional<std::int64_t> remaining, std::optional<Instant> resetAt);
    int requestsInWindow() const;

private:
    Clock now_;
    Sleeper sleep_;
    mutable std::mutex mutex_; // never held while sleeping
    std::deque<Instant> sent_;
    std::optional<Instant> blockedUntil_;
};

} // namespace vesk
