#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform-tests/PlatformTestSupport.h"
#include "platform/BootClock.h"
#include "platform/BootClockPollScheduler.h"

using namespace vesk;
using vesk::testing::processEventsUntil;

namespace {

// A boot clock the test moves by hand, counting how often it is read; the scheduler's timer still runs on real
// (short) time.
struct ManualBootClock {
    Seconds now {1000};
    int reads = 0;
    BootClockPollScheduler::Clock clock()
    {
        return [this] {
            ++reads;
            return now;
        };
    }
};

} // namespace

TEST(BootClockPollScheduler, TimeSpentAsleepCountsTowardsTheDeadline)
{
    ManualBootClock boot;
    BootClockPollScheduler scheduler(boot.clock());
    QSignalSpy due(&scheduler, &PollScheduler::due);
    scheduler.schedule(Seconds {900});
    ASSERT_EQ(scheduler.deadline(), Seconds {1900});

    // A wake before the deadline only re-arms the timer for what is left.
    boot.now = Seconds {1500};
    scheduler.recheck();
    EXPECT_EQ(due.count(), 0);

    // The computer slept past the deadline; its timer never ran meanwhile, the wake's recheck fires at once.
    boot.now = Seconds {2000};
    scheduler.recheck();
    EXPECT_EQ(due.count(), 1);
    EXPECT_FALSE(scheduler.deadline());
    scheduler.recheck();
    EXPECT_EQ(due.count(), 1);
}

TEST(BootClockPollScheduler, ATimeoutFiresOnlyOnceTheBootClockReachesTheDeadline)
{
    ManualBootClock boot;
    BootClockPollScheduler scheduler(boot.clock());
    QSignalSpy due(&scheduler, &PollScheduler::due);
    scheduler.schedule(Seconds {0.02});
    // The timer runs out and looks at the boot clock, which has not moved: it waits again instead of firing.
    const int scheduled = boot.reads;
    ASSERT_TRUE(processEventsUntil([&] { return boot.reads > scheduled; }));
    EXPECT_EQ(due.count(), 0);
    EXPECT_EQ(scheduler.deadline(), Seconds {1000} + Seconds {0.02});
    boot.now += Seconds {0.02};
    EXPECT_TRUE(processEventsUntil([&] { return due.count() == 1; }));
}

TEST(BootClockPollScheduler, ScheduleReplacesTheDeadlineAndCancelDropsIt)
{
    ManualBootClock boot;
    BootClockPollScheduler scheduler(boot.clock());
    QSignalSpy due(&scheduler, &PollScheduler::due);
    scheduler.schedule(Seconds {60});
    scheduler.schedule(Seconds {120});
    EXPECT_EQ(scheduler.deadline(), Seconds {1120});
    scheduler.cancel();
    boot.now = Seconds {5000};
    scheduler.recheck();
    EXPECT_EQ(due.count(), 0);

    // A delay in the past (a rate-limit reset already over) or not a number is due at once.
    scheduler.schedule(Seconds {-5});
    scheduler.schedule(Seconds {std::nan("")});
    EXPECT_EQ(due.count(), 2);
}

TEST(BootClockPollScheduler, TheRealBootClockCountsForward)
{
    const Seconds first = bootClockNow();
    EXPECT_GT(first.count(), 0);
    EXPECT_GE(bootClockNow(), first);
}
