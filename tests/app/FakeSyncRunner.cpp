/*
 * Stands in for a sync: a call is recorded, takes the next queued script, waits while the runner
 * is held, then returns the script's report or a default one. One mutex guards the shared state,
 * so tests can steer and inspect it while syncs run on other threads.
 */
#include "app-tests/FakeSyncRunner.h"

namespace vesk::testing {

void FakeSyncRunner::enqueue(Script script)
{
    std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(script));
}

void FakeSyncRunner::enqueue(SyncReport report)
{
    enqueue([report](const SyncRequest&, const ProgressHandler&, std::stop_token) { return report; });
}

void FakeSyncRunner::hold()
{
    std::lock_guard lock(mutex_);
    held_ = true;
}

void FakeSyncRunner::release()
{
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

bool FakeSyncRunner::waitWhileHeld(const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    // Returns true once released, or false if a stop request ends the wait while still held.
    return changed_.wait(lock, stop, [this] { return !held_; });
}

std::vector<SyncRequest> FakeSyncRunner::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

int FakeSyncRunner::started() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

int FakeSyncRunner::finished() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

bool FakeSyncRunner::sawStop() const
{
    std::lock_guard lock(mutex_);
    return sawStop_;
}

SyncReport FakeSyncRunner::reportFor(const SyncRequest& request)
{
    SyncReport report;
    report.login = request.login();
    for (const auto& token : request.tokens())
        report.checkedTokenIDs.insert(token.id());
    return report;
}

SyncReport FakeSyncRunner::sync(const SyncRequest& request, const ProgressHandler& onProgress, std::stop_token stop)
{
    Script script;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the wait, so started() counts held syncs while finished() does not.
        // Taking the script under the same lock pairs requests and scripts in order.
        requests_.push_back(request);
        if (!scripts_.empty()) {
            script = std::move(scripts_.front());
            scripts_.pop_front();
        }
    }
    waitWhileHeld(stop);
    // Runs without the lock, so a script may call this runner's own methods without deadlock.
    SyncReport report = script ? script(request, onProgress, stop) : reportFor(request);
    std::lock_guard lock(mutex_);
    ++finished_;
    sawStop_ = sawStop_ || stop.stop_requested();
    return report;
}

} // namespace vesk::testing
