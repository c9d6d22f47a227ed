#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "cache/MeasurementCache.h"
#include "github/SearchRateLimiter.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "sync/SearchLimitMemory.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// One run of the program: its own cache object over the shared file and its own limiter on the shared clock.
struct ProgramRun {
    std::shared_ptr<MeasurementCache> cache;
    SearchRateLimiter limiter;

    ProgramRun(const std::filesystem::path& file, FakeClock& clock)
        : cache(std::make_shared<MeasurementCache>(file))
        , limiter(clock.clock(), clock.sleeper())
    {
        keepSearchLimits(limiter, cache);
    }
};

// The database header's change counter, which every committed write moves.
std::uint32_t fileChangeCounter(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char bytes[4] = {};
    in.seekg(24);
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return (std::uint32_t {bytes[0]} << 24) | (std::uint32_t {bytes[1]} << 16) | (std::uint32_t {bytes[2]} << 8)
        | std::uint32_t {bytes[3]};
}

struct SearchLimitMemory : ::testing::Test {
    TempDir folder;
    FakeClock clock;
    std::filesystem::path file() const { return folder.path() / "cache.sqlite"; }
};

} // namespace

TEST_F(SearchLimitMemory, ARestartWithinTheMinuteWaitsAsIfNoRestartHappened)
{
    {
        ProgramRun first(file(), clock);
        for (int i = 0; i < SearchRateLimiter::requestsPerWindow; ++i)
            first.limiter.acquire({}, "token-1");
    }
    clock.advance(Seconds {25});
    ProgramRun second(file(), clock);
    EXPECT_EQ(second.limiter.requestsInWindow(), SearchRateLimiter::requestsPerWindow);
    second.limiter.acquire({}, "token-1");
    EXPECT_EQ(clock.sleeps(), std::vector<Seconds> {Seconds {35}});

    // Nothing but ids and times is kept.
    const auto rows = second.cache->searchLimits();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows.begin()->first, "token-1");
}

TEST_F(SearchLimitMemory, AResetTheServerGaveHoldsTheNextRunUntilItAndNotAfter)
{
    {
        ProgramRun first(file(), clock);
        first.limiter.acquire({}, "token-1");
        first.limiter.observe(0, clock.now() + Seconds {40}, "token-1");
    }
    clock.advance(Seconds {10});
    {
        ProgramRun second(file(), clock);
        second.limiter.acquire({}, "token-1");
        EXPECT_EQ(clock.sleeps(), std::vector<Seconds> {Seconds {30}});
    }
    // Past the reset (and the window) a third run starts free, even though the last one never saw a reply.
    clock.advance(Seconds {60});
    ProgramRun third(file(), clock);
    third.limiter.acquire({}, "token-1");
    EXPECT_EQ(clock.sleeps().size(), 1U);
}

TEST_F(SearchLimitMemory, DamagedRowsAreIgnoredAndReplaced)
{
    {
        MeasurementCache cache(file());
        cache.replaceSearchLimits({{"garbage", "{not json"}, {"wrong", R"({"sent":"yesterday"})"},
            {"future", R"({"sent":[)" + std::to_string(referenceSeconds(clock.now()) + 3600) + "]}"}});
    }
    ProgramRun run(file(), clock);
    EXPECT_EQ(run.limiter.requestsInWindow(), 0);
    EXPECT_TRUE(run.cache->searchLimits().empty());
    run.limiter.acquire({}, "token-1");
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_EQ(run.cache->searchLimits().size(), 1U);
}

TEST_F(SearchLimitMemory, ARestartThatBelievesEveryRowWritesNothingUntilASearch)
{
    {
        ProgramRun first(file(), clock);
        first.limiter.acquire({}, "token-1");
    }
    clock.advance(Seconds {5});
    const auto before = fileChangeCounter(file());
    {
        ProgramRun second(file(), clock);
        EXPECT_EQ(second.limiter.requestsInWindow(), 1);
        EXPECT_EQ(fileChangeCounter(file()), before);
        second.limiter.acquire({}, "token-1");
        EXPECT_NE(fileChangeCounter(file()), before);
    }
    // Past the window the kept row says nothing any more, and the next start removes it.
    clock.advance(Seconds {60});
    ProgramRun third(file(), clock);
    EXPECT_TRUE(third.cache->searchLimits().empty());
}
