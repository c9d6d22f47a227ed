/*
 * Runs a sync for the model by passing each call straight to one coordinator, on the caller's
 * thread. make() assembles that coordinator from a curl-backed client and the shared cache.
 */
#include "app/model/SyncRunner.h"

#include "github/CurlTransport.h"
#include "sync/SearchLimitMemory.h"

namespace vesk {

CoordinatorSyncRunner::CoordinatorSyncRunner(SyncCoordinator coordinator)
    : coordinator_(std::move(coordinator))
{ }

std::shared_ptr<CoordinatorSyncRunner> CoordinatorSyncRunner::make(std::shared_ptr<MeasurementCache> cache,
    GitHubHosts hosts, GitHubClient::Clock now, SearchRateLimiter::Sleeper sleep)
{
    // The clock is copied here because the client takes it by move below.
    auto limiter = std::make_shared<SearchRateLimiter>(now, std::move(sleep));
    // Has to come before the moves below, which leave `limiter` and `cache` empty.
    keepSearchLimits(*limiter, cache);
    GitHubClient client(std::make_shared<CurlTransport>(), std::move(limiter), std::move(hosts), std::move(now));
    return std::make_shared<CoordinatorSyncRunner>(SyncCoordinator(std::move(client), std::move(cache)));
}

SyncReport CoordinatorSyncRunner::sync(
    const SyncRequest& request, const ProgressHandler& onProgress, std::stop_token stop)
{
    return coordinator_.sync(request, onProgress, std::move(stop));
}

} // namespace vesk
