/*
 * Checks that the limiter lets 28 searches through in any 60 seconds, waits out holds announced by
 * the server, and carries its state from one process to the next. Time is injected: the limiter
 * reads a fake clock and calls a fake sleeper, which records the wait and moves that clock, so a
 * test can assert exact waits without real delay. The later tests cover the other way in and out
 * of the state, with `restore` feeding in stored histories, the journal reporting changes, and
 * JSON as the stored form.
 */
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
        // Both callbacks capture `this`, so the `FakeTime` must outlive the limiter and stay at
        // the same address.
        return SearchRateLimiter([this] { return now; },
            [this](Seconds wait, std::stop_token) {
                sleeps.push_back(wait.count());
                if (advanceOnSleep)
                    now += wait;
            });
    }
    void step(double seconds) { now += Seconds {seconds}; }
};

// A type of its own lets the test tell the sleeper's error from one the limiter might throw
// itself.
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

    // All 28 sends carry the same time, so the 29th waits the full 60 s. By then the whole batch
    // has aged out, which leaves only the new send in the count.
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
    // `resetAhead` is in seconds from the clock's start. A reply with searches remaining, or with
    // no remaining count, ends the 30 s hold. A count of 0 without a reset leaves it, and -1 with
    // a reset only 10 s ahead does not shorten it.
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
        // The 999 only labels a missing count in the failure message.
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
    // A reset 5 s in the past causes no wait. After the clock goes back 10 s, the same reset lies
    // 5 s ahead and the next call sleeps for 5 s.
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
    // NaN compares false with every number, so a cap made of one plain comparison can miss it.
    // Each value here must end in a single sleep of `longestBlock`.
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
    // The sleeper throws instead of moving the clock, so the 29th call can neither wait nor pass.
    // The count has to stay at 28, since a call that failed sent nothing.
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
    // The recorded sends now lie 10 s in the future. They still count, and they leave the window
    // only 60 s after their own time, hence a wait of 10 + 60 = 70 s.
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
    // Both callbacks lock `m`, because the threads share `now`.
    SearchRateLimiter limiter(
        [&] {
            std::lock_guard lock(m);
            lastRead = now;
            return now;
        },
        [&](Seconds wait, std::stop_token) {
            std::lock_guard lock(m);
            // Time moves by only a quarter of the requested wait, so a thread that wakes can find
            // the window still full and has to check again before it sends.
            now += wait / 4;
        });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                limiter.acquire();
                // The lock is taken only after `acquire` returns. Holding it during the call would
                // deadlock, as the clock and the sleeper lock the same non-recursive mutex.
                std::lock_guard lock(m);
                passed.push_back(lastRead);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // The threads append in no fixed order, so the times are sorted first. Any send and the one 28
    // places before it must then be at least 60 s apart; the first pair compared is the 29th and
    // the 1st.
    std::sort(passed.begin(), passed.end());
    ASSERT_EQ(passed.size(), 100u);
    for (std::size_t i = 28; i < passed.size(); ++i)
        EXPECT_GE((passed[i] - passed[i - 28]).count(), 60.0) << i;
}

TEST(SearchRateLimiter, StartsFromWhatAnEarlierProcessKnew)
{
    struct Case {
        const char* what;
        SearchRateLimiter::Histories stored; // times relative to the clock's start, below
        std::optional<double> firstSleep;
    };
    // Every `FakeTime` starts at the same fixed instant, so times computed from this one also fit
    // the fresh clock of each case. A negative argument to `ago` gives a time in the future.
    FakeTime reference;
    const auto ago = [&](double seconds) { return reference.now - Seconds {seconds}; };
    const auto times = [&](int count, double secondsAgo) { return std::vector<Instant>(count, ago(secondsAgo)); };
    // The window is shared by all tokens: with 14 sends 10 s ago and 14 sends 20 s ago, the oldest
    // leave in 60 - 20 = 40 s. Stored values out of range are not trimmed to fit. 29 sends, or a
    // hold 3601 s ahead, cause no wait at all, whereas `observe` caps a far reset.
    const std::vector<Case> cases {
        {"a full window 30 s ago", {{"t", {times(28, 30), {}}}}, 30.0},
        {"two tokens fill the window together", {{"a", {times(14, 10), {}}}, {"b", {times(14, 20), {}}}}, 40.0},
        {"searches a window old count no more", {{"t", {times(28, 60), {}}}}, std::nullopt},
        {"a hold still ahead", {{"t", {{}, ago(-20)}}}, 20.0},
        {"a hold that has passed", {{"t", {{}, ago(5)}}}, std::nullopt},
        {"the later of two holds", {{"a", {{}, ago(-20)}}, {"b", {{}, ago(-50)}}}, 50.0},
        {"a search dated more than a window ahead",
            {{"t",
                {[&] {
                     auto sent = times(27, 30);
                     // With this date the list would reach 28 and fill the window, so the absence
                     // of a sleep shows that it was not counted.
                     sent.push_back(ago(-61));
                     return sent;
                 }(),
                    {}}}},
            std::nullopt},
        {"a search dated less than a window ahead still counts", {{"t", {times(28, -10), {}}}}, 70.0},
        {"more searches than a window lets through", {{"t", {times(29, 30), {}}}}, std::nullopt},
        {"a hold beyond the longest", {{"t", {{}, ago(-3601)}}}, std::nullopt},
        {"a bad record leaves the others in force", {{"bad", {times(29, 30), {}}}, {"good", {{}, ago(-20)}}}, 20.0},
    };
    for (const auto& c : cases) {
        FakeTime time;
        auto limiter = time.limiter();
        limiter.restore(c.stored);
        limiter.acquire();
        if (c.firstSleep) {
            ASSERT_FALSE(time.sleeps.empty()) << c.what;
            EXPECT_DOUBLE_EQ(time.sleeps.front(), *c.firstSleep) << c.what;
        } else {
            EXPECT_TRUE(time.sleeps.empty()) << c.what;
        }
    }
}

TEST(SearchRateLimiter, TheJournalHoldsEachTokensRecentSearchesAndTheHoldOfItsReplies)
{
    FakeTime time;
    auto limiter = time.limiter();
    std::vector<SearchRateLimiter::Histories> written;
    limiter.setJournal([&](const SearchRateLimiter::Histories& histories) { written.push_back(histories); });

    const Instant start = time.now;
    limiter.acquire({}, "a");
    time.step(10);
    limiter.acquire({}, "b");
    // Each `acquire` reports once, and each report holds the full state of all tokens, not just
    // the change.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(
        written.back(), (SearchRateLimiter::Histories {{"a", {{start}, {}}}, {"b", {{start + Seconds {10}}, {}}}}));

    limiter.observe(5, std::nullopt, "b");
    EXPECT_EQ(written.size(), 2u) << "nothing changed";
    limiter.observe(0, time.now + Seconds {30}, "b");
    EXPECT_EQ(written.back().at("b").blockedUntil, time.now + Seconds {30});
    // Another token's reply that says searches remain ends the hold for all of them.
    limiter.observe(3, std::nullopt, "a");
    // The hold was stored under "b", but a reply to "a" clears it there too.
    EXPECT_FALSE(written.back().at("b").blockedUntil);

    // Searches a window old are no longer written.
    time.step(55);
    // The clock is now 65 s past the start. The send of "a" has aged out and its entry goes with
    // it, while the earlier send of "b" is 55 s old and stays beside the new one.
    limiter.acquire({}, "b");
    EXPECT_EQ(written.back(), (SearchRateLimiter::Histories {{"b", {{start + Seconds {10}, time.now}, {}}}}));
}

TEST(SearchRateLimiter, HistoriesRoundTripAsJsonAndRefuseOtherShapes)
{
    // The fraction .25 is exact in binary, so the comparison after the round trip can demand
    // equality.
    const SearchHistory history {
        {instantFromReferenceSeconds(0), instantFromReferenceSeconds(86400.25)}, instantFromReferenceSeconds(90)};
    EXPECT_EQ(history.toJson().dump(), R"({"blockedUntil":90.0,"sent":[0.0,86400.25]})");
    EXPECT_EQ(SearchHistory::fromJson(history.toJson()), history);
    // `blockedUntil` may be absent, but `sent` may not: "{}" is refused below. So is `true` in
    // place of a number.
    EXPECT_EQ(SearchHistory::fromJson(Json::parse(R"({"sent":[]})")), SearchHistory {});
    for (const char* bad : {"[]", "{}", R"({"sent":"1"})", R"({"sent":[true]})", R"({"sent":[],"blockedUntil":"x"})"})
        EXPECT_THROW(SearchHistory::fromJson(Json::parse(bad)), DecodingError) << bad;
}
