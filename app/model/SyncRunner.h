#pragma once

#include <memory>
#include <stop_token>

#include "github/GitHubClient.h"
#include "github/GitHubHosts.h"
#include "github/SearchRateLimiter.h"
#include "github/SteadySleep.h"
#include "sync/SyncCoordinator.h"

namespace vesk {

class MeasurementCache;

// What runs one sync for the model, on the model's worker thread: the sync coordinator in the program, a
// scripted sync in tests.
class SyncRunner {
public:
    using ProgressHandler = SyncCoordinator::ProgressHandler;

    virtual ~SyncRunner() = default;

    // Blocks the calling thread; never throws, every failure is in the report; ends promptly once `stop` is
    // requested.
    virtual SyncReport sync(const SyncRequest& request, const ProgressHandler& onProgress, std::stop_token stop) = 0;
};

class CoordinatorSyncRunner final : public SyncRunner {
public:
    explicit CoordinatorSyncRunner(SyncCoordinator coordinator);

    // The coordinator over `cache` and a client with the curl transport, the hosts, and one search rate limiter
    // on the given clock and sleeper, which starts from the searches `cache` remembers of earlier runs.
    static std::shared_ptr<CoordinatorSyncRunner> make(std::shared_ptr<MeasurementCache> cache,
        GitHubHosts hosts = GitHubHosts::fromEnvironment(), GitHubClient::Clock now = &currentInstant,
        SearchRateLimiter::Sleeper sleep = &steadySleep);

    SyncReport sync(const SyncRequest& request, const ProgressHandler& onProgress, std::stop_token stop) override;

private:
    SyncCoordinator coordinator_;
};

} // namespace vesk
