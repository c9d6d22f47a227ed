#include "github/SteadySleep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "model/Cancelled.h"

namespace vesk {

void steadySleep(Seconds wait, std::stop_token stop)
{
    if (stop.stop_requested())
        throw Cancelled();
    if (!(wait > Seconds {0}))
        return;
    constexpr Seconds kLongest {1e9};
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::min(wait, kLongest));

    // Nothing ever notifies this variable: the wait ends at the deadline or when the stop token fires.
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_until(lock, stop, deadline, [] { return false; });
    if (stop.stop_requested())
        throw Cancelled();
}

} // namespace vesk
