#pragma once

#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

#include "model/Instant.h"

namespace vesk::testing {

// A clock that moves only when told to, shared by the code under test and the fake GitHub server. Its sleeper
// advances the clock by the time asked for instead of sleeping (and stops like the real one when the stop token
// is triggered), so hours of rate-limited searching pass in moments. Safe to use from any thread.
class FakeClock {
public:
    explicit FakeClock(Instant start = instantFromUnixSeconds(1'700'000'000));

    Instant now() const;
    void advance(Seconds by);
    void set(Instant at);

    // For the code under test.
    std::function<Instant()> clock();
    std::function<void(Seconds, std::stop_token)> sleeper();

    // Every wait the sleeper was asked for, and their sum.
    std::vector<Seconds> sleeps() const;
    Seconds slept() const;

private:
    mutable std::mutex mutex_;
    Instant now_;
    std::vector<Seconds> sleeps_;
};

} // namespace vesk::testing
