#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "cache/SyncState.h"
#include "github/GitHubClient.h"
#include "model/AccessToken.h"
#include "model/Instant.h"
#include "sync/SyncProgress.h"
#include "sync/SyncReport.h"
#include "sync/SyncRequest.h"

namespace vesk {

class MeasurementCache;

// Runs one sync end to end: asks who owns each token, settles the measured account, empties the cache when the
// account changed, stores the contribution calendar, and brings the cached pull requests up to date by a full
// reconcile (the recent 30 days written first, then the older history) or by a changes-only pass from each
// token's checkpoint. It is the only writer of the cache's calendar, pull requests and sync state.
//
// `sync` is blocking code for the calling worker thread. It never throws: every failure, a stop request
// included, ends up in the returned report. A stop shows only as failures of the requests and limiter waits it
// interrupts (recorded as malformedResponse); each of them fails at once, so a stopped sync ends promptly, and
// whatever it wrote is whole writes of the cache.
//
// The coordinator holds nothing mutable between or during syncs (the cache and the limiter guard themselves),
// so it takes no lock: two overlapping syncs on one coordinator would interleave their steps, and the
// application never starts one while another runs (its refresh gate). No lock is ever held across a progress
// callback or a wait.
class SyncCoordinator {
public:
    // Called, and returned from, before the sync goes on; it runs on the sync's thread and must not throw (an
    // exception from it is dropped so that the sync still never throws).
    using ProgressHandler = std::function<void(const SyncProgress&)>;

    // The recent window of a full reconcile starts this many days before today.
    static constexpr std::int64_t recentDays = 30;
    // A full reconcile is due once the last one is at least this old (seconds).
    static constexpr Seconds fullReconcileInterval {86400};
    // A changes-only search starts this long before the token's checkpoint (seconds).
    static constexpr Seconds changesOverlap {21600};

    SyncCoordinator(GitHubClient client, std::shared_ptr<MeasurementCache> cache);

    const GitHubClient& client() const { return client_; }
    const std::shared_ptr<MeasurementCache>& cache() const { return cache_; }

    SyncReport sync(const SyncRequest& request, const ProgressHandler& onProgress = {}, std::stop_token stop = {});

    // Whether the pull-request step must fetch the whole history again rather than only the changes.
    static bool needsFullReconcile(
        const SyncState& state, const std::vector<AccessToken>& tokens, Instant historyStart, Instant now);

private:
    struct Run;

    void syncAccount(Run& run);
    void syncPullRequests(Run& run);
    void reconcilePullRequests(Run& run);
    void fetchPullRequestChanges(Run& run, const SyncState& state);

    GitHubClient client_;
    std::shared_ptr<MeasurementCache> cache_;
};

} // namespace vesk
