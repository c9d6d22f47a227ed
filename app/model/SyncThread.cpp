/*
 * Runs posted jobs one at a time on a single thread. post() queues a job with its own stop source
 * and wakes loop(), which runs the oldest one unlocked. One mutex guards the queue and the running
 * job's source.
 */
#include "app/model/SyncThread.h"

namespace vesk {

SyncThread::SyncThread()
    : thread_([this](std::stop_token stop) { loop(std::move(stop)); })
{ }

SyncThread::~SyncThread()
{
    shutdown();
}

void SyncThread::post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        waiting_.emplace_back(std::move(job), std::stop_source());
    }
    wake_.notify_one();
}

bool SyncThread::busy() const
{
    std::lock_guard lock(mutex_);
    return running_.has_value() || !waiting_.empty();
}

void SyncThread::requestStop()
{
    std::lock_guard lock(mutex_);
    if (running_)
        running_->request_stop();
    for (auto& [job, source] : waiting_)
        source.request_stop();
}

void SyncThread::shutdown()
{
    // Already joined: the destructor calls this again after an explicit shutdown().
    if (!thread_.joinable())
        return;
    requestStop();
    thread_.request_stop();
    thread_.join();
}

void SyncThread::loop(std::stop_token threadStop)
{
    std::unique_lock lock(mutex_);
    // After a thread stop the wait still returns true while jobs are queued, so each of them runs,
    // with its stop already requested, before the loop ends.
    while (wake_.wait(lock, threadStop, [this] { return !waiting_.empty(); })) {
        auto [job, source] = std::move(waiting_.front());
        waiting_.pop_front();
        if (threadStop.stop_requested())
            source.request_stop();
        // The copy shares the job's stop state, so requestStop() reaches the job through it. It is
        // set under the same lock as the pop, so busy() sees no gap.
        running_ = source;
        lock.unlock();
        job(source.get_token());
        lock.lock();
        running_.reset();
    }
}

} // namespace vesk
