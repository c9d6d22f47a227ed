#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

#include "app/model/SyncRunner.h"

namespace vesk::testing {

// A sync the test scripts. Each sync takes the next queued script (or, when none is left, answers
// reportFor(request)); while the runner is held, a sync first waits until release() or its stop. Runs on the
// model's worker thread, so everything here is locked.
class FakeSyncRunner final : public SyncRunner {
public:
    using Script = std::function<SyncReport(const SyncRequest&, const ProgressHandler&, std::stop_token)>;

    void enqueue(Script script);
    void enqueue(SyncReport report);
    void hold();
    void release();
    // For scripts: waits while the runner is held; false when the stop came first.
    bool waitWhileHeld(const std::stop_token& stop);

    std::vector<SyncRequest> requests() const;
    int started() const;
    int finished() const;
    // Whether a sync saw its stop requested before it returned.
    bool sawStop() const;

    // Every token of the request checked, none verified, nothing failed: a sync that learned nothing.
    static SyncReport reportFor(const SyncRequest& request);

    SyncReport sync(const SyncRequest& request, const ProgressHandler& onProgress, std::stop_token stop) override;

private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Script> scripts_;
    std::vector<SyncRequest> requests_;
    bool held_ = false;
    int finished_ = 0;
    bool sawStop_ = false;
};

} // namespace vesk::testing
