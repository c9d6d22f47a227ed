#include <gtest/gtest.h>

#include "support/TestValues.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include "platform/QuotaNotifier.h"
#include "platform/fakes/FakeNotificationCenter.h"
#include "platform/fakes/MemoryDefaultsStore.h"

using namespace vesk;
using vesk::testing::at;

namespace {

// Stands in for the core's due-rule: due unless announced, keyed by the day and a goal text.
QuotaNotifier::DueCompletion dueFor(std::string goal, std::optional<CalendarDay>* seenDay = nullptr)
{
    return [goal = std::move(goal), seenDay](
               const CalendarDay& day, const std::set<std::string>& announced) -> std::optional<QuotaCompletion> {
        if (seenDay)
            *seenDay = day;
        const auto key = day.description() + "|" + goal;
        if (announced.contains(key))
            return std::nullopt;
        return QuotaCompletion {key, "Daily vesk quota reached",
            "3 / 3 authored PRs merged today, all readable "
            "repositories."};
    };
}

const QuotaNotifier::DueCompletion nothingDue
    = [](const CalendarDay&, const std::set<std::string>&) { return std::optional<QuotaCompletion> {}; };

class QuotaNotifierTest : public ::testing::Test {
protected:
    MemoryDefaultsStore defaults;
    FakeNotificationCenter center;
    Instant now = at("2024-03-05T10:00:00Z");
    TimeZone berlin = *TimeZone::named("Europe/Berlin");

    std::unique_ptr<QuotaNotifier> make()
    {
        return std::make_unique<QuotaNotifier>(defaults, center, [this] { return now; });
    }
    void switchOn() { defaults.values["quotaNotification"] = true; }
    Json announced() const { return defaults.values.value("quotaNotificationAnnounced", Json()); }
};

} // namespace

TEST_F(QuotaNotifierTest, WithTheSwitchOffNothingIsPostedOrWritten)
{
    auto notifier = make();
    EXPECT_FALSE(notifier->isOn());
    notifier->notify(berlin, dueFor("prsMerged|3|"));
    EXPECT_TRUE(center.posts.empty());
    EXPECT_EQ(defaults.writes, 0);
}

TEST_F(QuotaNotifierTest, QuotaBlockRuleDecidesWhatIsDue)
{
    switchOn();
    auto notifier = make();
    DashboardSnapshot::Quota quota;
    quota.count = 3;
    quota.target = 3;
    quota.unit = "authored PRs merged";
    quota.scopeLabel = "all readable repositories";
    quota.isReached = true;
    quota.coverageComplete = true;
    const Goal goal {Metric::prsMerged, 3};
    notifier->notify(quota, goal, {}, berlin, false);
    EXPECT_TRUE(center.posts.empty());
    notifier->notify(quota, goal, {"octo/b", "Octo/a"}, berlin, true);
    notifier->notify(quota, goal, {"Octo/a", "octo/b"}, berlin, true);
    ASSERT_EQ(center.posts.size(), 1u);
    EXPECT_EQ(center.posts[0].identifier, "2024-03-05|prsMerged|3|Octo/a,octo/b");
    EXPECT_EQ(center.posts[0].body, "3 / 3 authored PRs merged today, all readable repositories.");
}

TEST_F(QuotaNotifierTest, PostsOncePerKeyAndAgainForANewTarget)
{
    switchOn();
    auto notifier = make();
    notifier->notify(berlin, dueFor("prsMerged|3|"));
    notifier->notify(berlin, dueFor("prsMerged|3|"));
    ASSERT_EQ(center.posts.size(), 1u);
    EXPECT_EQ(center.posts[0].identifier, "2024-03-05|prsMerged|3|");
    EXPECT_EQ(center.posts[0].title, "Daily vesk quota reached");
    EXPECT_EQ(center.posts[0].body, "3 / 3 authored PRs merged today, all readable repositories.");

    notifier->notify(berlin, dueFor("prsMerged|4|"));
    ASSERT_EQ(center.posts.size(), 2u);
    const auto keys = announced().get<std::set<std::string>>();
    EXPECT_EQ(keys, (std::set<std::string> {"2024-03-05|prsMerged|3|", "2024-03-05|prsMerged|4|"}));
}

TEST_F(QuotaNotifierTest, TheDayIsTakenInTheGivenZoneAndAPostKeepsOnlyThatDaysKeys)
{
    switchOn();
    defaults.values["quotaNotificationAnnounced"]
        = {"2024-03-05|prsMerged|3|", "2024-03-06|prsOpened|1|", "2024-03-06"};
    now = at("2024-03-05T23:30:00Z"); // already 6 March in Berlin
    auto notifier = make();
    std::optional<CalendarDay> day;
    notifier->notify(berlin, dueFor("prsMerged|3|", &day));
    EXPECT_EQ(day, CalendarDay::make(2024, 3, 6));
    ASSERT_EQ(center.posts.size(), 1u);
    EXPECT_EQ(announced().get<std::set<std::string>>(),
        (std::set<std::string> {"2024-03-06|prsMerged|3|", "2024-03-06|prsOpened|1|"}));
}

TEST_F(QuotaNotifierTest, ADayWithoutAPostLeavesTheStoredListAsItWas)
{
    switchOn();
    const Json stored = {"2024-03-01|prsMerged|3|", 7};
    defaults.values["quotaNotificationAnnounced"] = stored;
    auto notifier = make();
    notifier->notify(berlin, nothingDue);
    EXPECT_EQ(announced(), stored);
    EXPECT_EQ(defaults.writes, 0);
}

TEST_F(QuotaNotifierTest, AMalformedAnnouncedListCountsAsEmpty)
{
    switchOn();
    for (const Json& stored : {Json("2024-03-05|prsMerged|3|"), Json {"2024-03-05|prsMerged|3|", 7}}) {
        defaults.values["quotaNotificationAnnounced"] = stored;
        auto notifier = make();
        std::set<std::string> seen {"sentinel"};
        notifier->notify(berlin, [&](const CalendarDay&, const std::set<std::string>& announcedKeys) {
            seen = announcedKeys;
            return std::optional<QuotaCompletion> {};
        });
        EXPECT_TRUE(seen.empty()) << stored.dump();
    }
}

TEST_F(QuotaNotifierTest, SwitchingOnWhenDeniedKeepsTheSwitchAndReportsBlocked)
{
    center.authorization = NotificationCenter::Authorization::denied;
    auto notifier = make();
    QSignalSpy onChanges(notifier.get(), &QuotaNotifier::isOnChanged);
    QSignalSpy blockedChanges(notifier.get(), &QuotaNotifier::isBlockedChanged);
    bool finished = false;
    notifier->setOn(true, [&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(notifier->isOn());
    EXPECT_TRUE(notifier->isBlocked());
    EXPECT_EQ(defaults.values["quotaNotification"], true);
    EXPECT_EQ(center.requests, 1);
    EXPECT_EQ(onChanges.count(), 1);
    EXPECT_EQ(blockedChanges.count(), 1);

    notifier->refreshStatus(); // same answer: no further change signal
    EXPECT_EQ(blockedChanges.count(), 1);
}

TEST_F(QuotaNotifierTest, SwitchingOffStoresTheSwitchWithoutAskingTheDesktop)
{
    switchOn();
    auto notifier = make();
    notifier->setOn(false);
    EXPECT_FALSE(notifier->isOn());
    EXPECT_EQ(defaults.values["quotaNotification"], false);
    EXPECT_EQ(center.requests, 0);
}

TEST_F(QuotaNotifierTest, ADirectWriteIsNotPersisted)
{
    switchOn();
    auto notifier = make();
    notifier->setIsOn(false);
    EXPECT_EQ(defaults.values["quotaNotification"], true);
}

TEST_F(QuotaNotifierTest, CreationWithTheSwitchOnRefreshesTheStatusFromTheEventLoop)
{
    switchOn();
    center.authorization = NotificationCenter::Authorization::denied;
    auto notifier = make();
    EXPECT_TRUE(notifier->isOn());
    EXPECT_FALSE(notifier->isBlocked());
    QCoreApplication::processEvents();
    EXPECT_TRUE(notifier->isBlocked());

    center.authorization = NotificationCenter::Authorization::notDetermined;
    notifier->refreshStatus();
    EXPECT_FALSE(notifier->isBlocked());
}

TEST_F(QuotaNotifierTest, AnAnswerArrivingAfterTheNotifierIsGoneIsDropped)
{
    center.deferAnswers = true;
    center.authorization = NotificationCenter::Authorization::denied;
    // While the notifier lives the answer is delivered; once it is gone, neither the caller's closure runs nor
    // does a granted request go on to ask for the status.
    for (const bool gone : {false, true}) {
        center.queries = 0;
        center.requests = 0;
        auto notifier = make();
        bool refreshed = false;
        bool switched = false;
        notifier->refreshStatus([&] { refreshed = true; });
        notifier->setOn(true, [&] { switched = true; });
        ASSERT_EQ(center.queries, 1);
        ASSERT_EQ(center.requests, 1);
        if (gone)
            notifier.reset();
        center.answerPending();
        EXPECT_EQ(refreshed, !gone) << gone;
        EXPECT_EQ(center.queries, gone ? 1 : 2) << gone;
        if (!gone) {
            EXPECT_TRUE(notifier->isBlocked());
            center.answerPending(); // the status asked for by the granted request
            EXPECT_TRUE(switched);
        }
        EXPECT_EQ(switched, !gone) << gone;
    }
}

TEST_F(QuotaNotifierTest, AClickOpensTheWindowWhenAClosureIsSet)
{
    auto notifier = make();
    center.click("2024-03-05|prsMerged|3|"); // no closure yet: nothing happens
    int opened = 0;
    notifier->openWindow = [&] { ++opened; };
    center.click("2024-03-05|prsMerged|3|");
    EXPECT_EQ(opened, 1);
}
