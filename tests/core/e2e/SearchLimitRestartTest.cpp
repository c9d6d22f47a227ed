#include <gtest/gtest.h>

#include "e2e/SyncFixture.h"
#include "sync/SearchLimitMemory.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// Each "start" of the program: a new cache object over the same file, a new limiter that remembers through it,
// and a new coordinator, all on the fixture's one clock against the one simulated GitHub.
struct SearchLimitRestart : SyncFixture {
    SyncReport startAndSync(const std::vector<AccessToken>& tokens)
    {
        auto startCache = std::make_shared<MeasurementCache>(folder.path() / "cache.sqlite");
        auto limiter = std::make_shared<SearchRateLimiter>(clock.clock(), clock.sleeper());
        keepSearchLimits(*limiter, startCache);
        SyncCoordinator started(GitHubClient(transport, limiter, server.hosts(), clock.clock()), startCache);
        return started.sync(SyncRequest("octo", tokens, zone(), now(), 395), [](const SyncProgress&) {}, {});
    }
};

} // namespace

TEST_F(SearchLimitRestart, SyncsRightAfterARestartStayWithinTheLimit)
{
    // Enough pull requests that each full reconcile pages well past one window's searches.
    givePullRequests("octo", 3000);
    ASSERT_EQ(startAndSync({token("t1", kOctoToken)}).pullRequestError, std::nullopt);
    // Quit and start again at once; the new token makes this sync a full reconcile again.
    const auto report = startAndSync({token("t1", kOctoToken), token("t2", kOctoToken2)});

    EXPECT_EQ(report.pullRequestError, std::nullopt);
    EXPECT_EQ(github.rateLimitRejections(), 0U);
    EXPECT_LE(github.mostSearchesInAnyWindow(), static_cast<std::size_t>(SearchRateLimiter::requestsPerWindow));
}
