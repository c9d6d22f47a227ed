#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "github/SearchRateLimiter.h"

using namespace vesk;

namespace {

// A clock that moves only when the limiter sleeps (or a test steps it); `sleeps` holds each wait in seconds.
struct FakeTime {
    Instant now = instantFromUnixSeconds(1'700'000'000);
    std::vector<double> sleeps;
    bool advanceOnSleep = true;

    SearchRateLimiter limiter()
    {
        return SearchRateLimiter([this] { return now; },
            [this](Seconds wait, std::stop_token) {
                sleeps.push_back(wait.count());
                if (advanceOnSleep)
                    now += wait;
            });
    }
    void step(double seconds) { now += Seconds {seconds}; }
};

struct Boom : std::runtime_error {
    Boom()
        : std::runtime_error("stopped")
    { }
};

} // namespace

TEST(SearchRateLimiter, LetsTwentyEightThroughThenWaitsForTheWindow)
{
    FakeTime time;
    auto limiter = time.limiter();
    EXPECT_EQ(limiter.requestsInWindow(), 0);
    for (int i = 0; i < 28; ++i)
        limiter.acquire();
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_EQ(limiter.requestsInWindow(), 28);

    limiter.acquire();
    EXPECT_EQ(time.sleeps, std::vector<double> {60.0});
    EXPECT_EQ(limiter.requestsInWindow(), 1);
}

TEST(SearchRateLimiter, WindowEdges)
{
    FakeTime time;
    auto limiter = time.limiter();
    limiter.acquire();
    time.step(59.99);
    for (int i = 0; i < 27; ++i)
        limiter.acquire();
    EXPECT_EQ(limiter.requestsInWindow(), 28);
    // The first date is 59.99 s old: the sleep is the minimum, not 0.01 s.
    limiter.acquire();
    ASSERT_FALSE(time.sleeps.empty());
    EXPECT_DOUBLE_EQ(time.sleeps.front(), SearchRateLimiter::minimumSleep.count());
    // A date exactly 60 s old no longer counts.
    FakeTime exact;
    auto other = exact.limiter();
    other.acquire();
    exact.step(60);
    EXPECT_EQ(other.requestsInWindow(), 0);
}

TEST(SearchRateLimiter, ObserveTable)
{
    struct Case {
        std::optional<std::int64_t> remaining;
        std::optional<double> resetAhead;
        bool stillBlocked;
    };
    // Each case starts from a hold 30 s ahead.
    for (const auto& c : {Case {std::nullopt, 10.0, false}, Case {3, std::nullopt, false}, Case {3, 10.0, false},
             Case {0, std::nullopt, true}, Case {-1, 10.0, true}}) {
        FakeTime time;
        auto limiter = time.limiter();
        limiter.observe(0, time.now + Seconds {30});
        limiter.observe(
            c.remaining, c.resetAhead ? std::optional<Instant>(time.now + Seconds {*c.resetAhead}) : std::nullopt);
        limiter.acquire();
        EXPECT_EQ(!time.sleeps.empty(), c.stillBlocked) << c.remaining.value_or(999);
        if (c.stillBlocked) {
            EXPECT_DOUBLE_EQ(time.sleeps.front(), 30.0);
        }
    }
}

TEST(SearchRateLimiter, HoldsUntilTheAnnouncedReset)
{
    FakeTime time;
    auto limiter = time.limiter();
    limiter.observe(0, time.now - Seconds {5});
    limiter.acquire();
    EXPECT_TRUE(time.sleeps.empty());
    // The passed hold stays stored and comes back into force when the clock steps back before it.
    time.step(-10);
    limiter.acquire();
    EXPECT_EQ(time.sleeps, std::vector<double> {5.0});
}

TEST(SearchRateLimiter, FarOrNonFiniteResetsAreCappedAtOneHour)
{
    for (double ahead : {7200.0, 1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
        FakeTime time;
        auto limiter = time.limiter();
        limiter.observe(0, time.now + Seconds {ahead});
        limiter.acquire();
        ASSERT_EQ(time.sleeps.size(), 1u) << ahead;
        EXPECT_DOUBLE_EQ(time.sleeps.front(), SearchRateLimiter::longestBlock.count()) << ahead;
    }
}

TEST(SearchRateLimiter, SleeperErrorsPassThroughAndRecordNothing)
{
    FakeTime time;
    SearchRateLimiter limiter([&] { return time.now; }, [](Seconds, std::stop_token) { throw Boom(); });
    for (int i = 0; i < 28; ++i)
        limiter.acquire();
    EXPECT_THROW(limiter.acquire(), Boom);
    EXPECT_EQ(limiter.requestsInWindow(), 28);
}

TEST(SearchRateLimiter, BackwardClockKeepsFutureDates)
{
    FakeTime time;
    auto limiter = time.limiter();
    for (int i = 0; i < 28; ++i)
        limiter.acquire();
    time.step(-10);
    EXPECT_EQ(limiter.requestsInWindow(), 28);
    limiter.acquire();
    ASSERT_FALSE(time.sleeps.empty());
    EXPECT_DOUBLE_EQ(time.sleeps.front(), 70.0);
}

TEST(SearchRateLimiter, ConcurrentCallersNeverExceedTheWindow)
{
    // Real threads against a shared fake clock: each sleep advances time, and no 60 s window may ever hold
    // more than 28 recorded sends.
    std::mutex m;
    Instant now = instantFromUnixSeconds(1'000'000);
    std::vector<Instant> passed;
    // The last reading a thread took is the time its successful acquire recorded.
    static thread_local Instant lastRead;
    SearchRateLimiter limiter(
        [&] {
            std::lock_guard lock(m);
            lastRead = now;
            return now;
        },
        [&](Seconds wait, std::stop_token) {
            std::lock_guard lock(m);
            now += wait / 4;
        });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                limiter.acquire();
                std::lock_guard lock(m);
                passed.push_back(lastRead);
            }
        });
    for (auto& thread : threads)
        thread.join();
    std::sort(passed.begin(), passed.end());
    ASSERT_EQ(passed.size(), 100u);
    for (std::size_t i = 28; i < passed.size(); ++i)
        EXPECT_GE((passed[i] - passed[i - 28]).count(), 60.0) << i;
}
