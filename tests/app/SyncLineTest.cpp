/*
 * Tests the line that tells how long ago the last sync was, first as plain functions of two
 * instants, then as a label that reads a clock. Wordings are checked together with the moment they
 * next change, which tells when the text has to be worked out again.
 */
#include <gtest/gtest.h>

#include "app/common/SyncLine.h"
#include "support/FakeClock.h"

using namespace vesk;
using namespace vesk::testing;

TEST(SyncLine, WordsTheAgeInItsLargestWholeUnitAndKnowsWhenThatChanges)
{
    const Instant now = instantFromUnixSeconds(1'700'000'000);
    struct Case {
        double age; // seconds
        const char* text;
        double untilNext; // seconds from now to the next change
    };
    // The wait runs to the next change of wording: at 310 seconds the line says five minutes, and
    // six are reached at 360, 50 seconds on. At 400 days it says last year and next changes at 730
    // days, 330 days on.
    const std::vector<Case> cases {
        {0, "Synced now", 1},
        {-30, "Synced now", 1}, // a sync stamped ahead of the clock reads as just now
        {5, "Synced 5 seconds ago", 1},
        {59.5, "Synced 59 seconds ago", 0.5},
        {60, "Synced 1 minute ago", 60},
        {5 * 60 + 10, "Synced 5 minutes ago", 50},
        {3599, "Synced 59 minutes ago", 1},
        {2 * 3600 + 5, "Synced 2 hours ago", 3595},
        {86400 + 60, "Synced yesterday", 86340},
        {29 * 86400, "Synced 4 weeks ago", 86400}, // the month takes over before the fifth week
        {400 * 86400, "Synced last year", 330 * 86400},
    };
    for (const auto& c : cases) {
        const Instant synced = now - Seconds {c.age};
        EXPECT_EQ(SyncLine::text(synced, now, "en_US").toStdString(), c.text) << c.age;
        const auto next = SyncLine::nextChange(synced, now);
        ASSERT_TRUE(next) << c.age;
        EXPECT_NEAR((*next - now).count(), c.untilNext, 1e-3) << c.age;
    }
    EXPECT_EQ(SyncLine::text(std::nullopt, now, "en_US"), QStringLiteral("Not synced yet"));
    EXPECT_FALSE(SyncLine::nextChange(std::nullopt, now));
    EXPECT_EQ(SyncLine::text(now - Seconds {300}, now, "de_DE"), QStringLiteral("Synced vor 5 Minuten"));
}

TEST(SyncLine, TheLabelRewordsItselfFromItsClock)
{
    FakeClock clock;
    const Instant synced = clock.now() - Seconds {30};
    SyncLineLabel label(clock.clock());
    EXPECT_EQ(label.text(), QStringLiteral("Not synced yet"));
    EXPECT_FALSE(label.nextReword());

    label.setSynced(synced);
    EXPECT_EQ(label.text(), QStringLiteral("Synced 30 seconds ago"));
    EXPECT_EQ(label.nextReword(), synced + Seconds {31});

    clock.advance(Seconds {5 * 60});
    // The test rewords by hand after moving the clock. The sync is now 330 seconds old, so five
    // minutes show and the next change falls at 360.
    label.reword();
    EXPECT_EQ(label.text(), QStringLiteral("Synced 5 minutes ago"));
    EXPECT_EQ(label.nextReword(), synced + Seconds {6 * 60});
}
