#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

namespace vesk {

// The one worker thread the model's syncs run on, alive as long as the model. Jobs run one after another in
// the order they were posted, each with a stop token of its own.
class SyncThread {
public:
    using Job = std::function<void(std::stop_token)>;

    SyncThread();
    // Same as shutdown().
    ~SyncThread();
    SyncThread(const SyncThread&) = delete;
    SyncThread& operator=(const SyncThread&) = delete;

    void post(Job job);
    // Whether a job is waiting or running.
    bool busy() const;
    // Asks the running job and every waiting one to stop.
    void requestStop();
    // Stops every job, ends the thread and joins it. The owner first makes sure that no job is blocked waiting
    // for the owner's thread.
    void shutdown();

private:
    void loop(std::stop_token threadStop);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::pair<Job, std::stop_source>> waiting_;
    std::optional<std::stop_source> running_;
    std::jthread thread_; // last: it starts once everything above exists
};

} // namespace vesk
