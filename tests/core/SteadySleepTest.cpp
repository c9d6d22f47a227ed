/*
 * Pins how steadySleep ends: it returns normally once the wait is over, returns for a zero,
 * negative or NaN length, and throws Cancelled when its stop token is triggered, whether before or
 * during the wait.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "github/SteadySleep.h"
#include "model/Cancelled.h"

using namespace vesk;

TEST(SteadySleep, ReturnsAfterTheWaitAndAtOnceForNothing)
{
    EXPECT_NO_THROW(steadySleep(Seconds {0.001}, {}));
    EXPECT_NO_THROW(steadySleep(Seconds {0}, {}));
    EXPECT_NO_THROW(steadySleep(Seconds {-5}, {}));
    EXPECT_NO_THROW(steadySleep(Seconds {std::nan("")}, {}));
}

TEST(SteadySleep, AStopEndsTheWaitWithCancelled)
{
    std::stop_source stopped;
    stopped.request_stop();
    // The stop outranks the length: even a zero wait throws here.
    EXPECT_THROW(steadySleep(Seconds {0}, stopped.get_token()), Cancelled);

    // An hour-long (or endless) wait ends as soon as the stop comes; the test would hang otherwise.
    for (const double seconds : {3600.0, HUGE_VAL}) {
        bool cancelled = false;
        std::jthread sleeper([&](std::stop_token stop) {
            try {
                steadySleep(Seconds {seconds}, stop);
            } catch (const Cancelled&) {
                cancelled = true;
            }
        });
        sleeper.request_stop();
        // The join must precede the read of cancelled, which the sleeper thread writes without a
        // lock.
        sleeper.join();
        EXPECT_TRUE(cancelled) << seconds;
    }
}
