/*
 * Checks the notification switch of the pull-request settings against a real
 * DBusNotificationCenter, once on a bus without a notification server and once with a fake one.
 * The fixture stores settings and a token, builds the model over the D-Bus centre and shows the
 * section. A test then clicks the switch and runs the event loop until quotaNotifier().isBlocked()
 * has the expected value, and only then reads the box and the warning row.
 */
#include <gtest/gtest.h>

#include <QCheckBox>

#include "app-tests/SettingsFixture.h"
#include "app/settings/PullRequestSection.h"
#include "platform-tests/FakeNotificationServer.h"
#include "platform/DBusNotificationCenter.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const QStringList kCapabilities {"actions", "body", "body-markup"};

// The pull-request block over the model whose notifications go to the test's private session bus, with or
// without a notification server on it.
struct NotificationSwitchOnBus : AppModelTest {
    std::optional<FakeNotificationServer> server;
    // Destroyed before the inherited model, so the section built over that model goes first.
    SettingsWindow shown;

    PullRequestSection& showWithQuota()
    {
        auto settings = octoSettings();
        settings.goal = Goal {Metric::prsMerged, 3};
        storeSettings(settings);
        saveToken("github_pat_bus", "Work", "octo");
        auto real = services();
        real.notifications = std::make_shared<DBusNotificationCenter>();
        model = std::make_unique<AppModel>(std::move(real));
        QCoreApplication::processEvents();
        settle();
        return shown.show(new PullRequestSection(*model));
    }
};

} // namespace

TEST_F(NotificationSwitchOnBus, WithoutANotificationServerTheSwitchStaysOnAndWarns)
{
    PullRequestSection& section = showWithQuota();
    clickBox(section.notify());
    ASSERT_TRUE(processEventsUntil([&] { return model->quotaNotifier().isBlocked(); }));
    EXPECT_TRUE(section.notify().isChecked());
    EXPECT_FALSE(section.blockedRow().isHidden());
    writeArtifact(shown.window, QStringLiteral("settings-bus-notifications-no-server"));
    // Switching off again takes the warning away with it.
    clickBox(section.notify());
    EXPECT_TRUE(section.blockedRow().isHidden());
}

TEST_F(NotificationSwitchOnBus, WithANotificationServerThereIsNoWarning)
{
    server.emplace(kCapabilities);
    // Started before the model is built, so the server is already on the bus when the centre is
    // created.
    ASSERT_TRUE(server->start());
    PullRequestSection& section = showWithQuota();
    model->quotaNotifier().setIsBlocked(true); // so the answer is seen when it comes
    clickBox(section.notify());
    ASSERT_TRUE(processEventsUntil([&] { return !model->quotaNotifier().isBlocked(); }));
    EXPECT_TRUE(section.notify().isChecked());
    EXPECT_TRUE(section.blockedRow().isHidden());
}
