#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform-tests/PlatformTestSupport.h"
#include "platform/BootClock.h"
#include "platform/BootClockPollScheduler.h"

using namespace vesk;
using vesk::testing::processEventsUntil;

namespace {

// A boot clock the test moves by hand; the scheduler's timer still runs on real (short) time.
struct ManualBootClock {
    Seconds now {1000};
    BootClockPollScheduler::Clock clock()
    {
        return [this] { return now; };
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
    // The timer runs out, but the boot clock has not moved: it waits again instead of firing.
    QTest::qWait(100);
    EXPECT_EQ(due.count(), 0);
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
