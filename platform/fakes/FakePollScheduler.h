#pragma once

#include <optional>
#include <vector>

#include "platform/PollScheduler.h"

namespace vesk {

// Records every delay asked for; the deadline falls due only when the test calls fire().
class FakePollScheduler final : public PollScheduler {
public:
    std::vector<Seconds> scheduled;
    std::optional<Seconds> pending;
    int cancels = 0, rechecks = 0;

    void schedule(Seconds delay) override
    {
        scheduled.push_back(delay);
        pending = delay;
    }
    void cancel() override
    {
        ++cancels;
        pending.reset();
    }
    void recheck() override { ++rechecks; }

    // Emits `due` when a deadline is pending; false when none is.
    bool fire()
    {
        if (!pending)
            return false;
        pending.reset();
        emit due();
        return true;
    }
};

} // namespace vesk
