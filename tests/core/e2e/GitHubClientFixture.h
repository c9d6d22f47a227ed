#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "github/CurlTransport.h"
#include "github/GitHubClient.h"
#include "github/GitHubError.h"
#include "model/Cancelled.h"
#include "support/FakeClock.h"
#include "support/FakeGitHub.h"
#include "support/SimulatedGitHub.h"

namespace vesk::testing {

inline const std::string kToken = "github_pat_11AAAAAAA0simulated";
// The same token as the searches take it: with the id the rate limiter keeps it under.
inline const AccessToken kSearchToken {"simulated", kToken};

// A client over real HTTP to the simulated GitHub, with one fake clock shared by the client, its rate limiter
// (whose sleeper advances the clock) and the server.
struct GitHubClientFixture : ::testing::Test {
    FakeClock clock;
    FakeGitHub server;
    SimulatedGitHub github {server};
    std::shared_ptr<SearchRateLimiter> limiter;
    GitHubClient client;

    GitHubClientFixture()
        : limiter(std::make_shared<SearchRateLimiter>(clock.clock(), clock.sleeper()))
        , client(std::make_shared<CurlTransport>(), limiter, server.hosts(), clock.clock())
    {
        server.setClock(clock.clock());
        github.setAdvanceClock([this](Seconds by) { clock.advance(by); });
        github.addAccount("octo", kToken);
    }

    Instant now() const { return clock.now(); }
};

// The GitHubError an operation throws, or none when it returns.
template <typename Operation>
std::optional<GitHubError> failureOf(Operation&& operation)
{
    try {
        operation();
    } catch (const GitHubError& error) {
        return error;
    }
    return std::nullopt;
}

// Runs an operation on a worker thread, lets `started` decide when to stop it, and reports whether it ended
// with Cancelled.
template <typename Operation, typename Started>
bool endsCancelledWhenStopped(Operation&& operation, Started&& started)
{
    bool cancelled = false;
    std::jthread worker([&](std::stop_token stop) {
        try {
            operation(stop);
        } catch (const Cancelled&) {
            cancelled = true;
        } catch (...) { }
    });
    started();
    worker.request_stop();
    worker.join();
    return cancelled;
}

} // namespace vesk::testing
