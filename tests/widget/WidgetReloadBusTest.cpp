#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>

#include "platform-tests/PlatformTestSupport.h"
#include "platform/DBusWidgetCenter.h"
#include "platform/WidgetReloadListener.h"
#include "snapshot/SharedSnapshot.h"
#include "support/FakeClock.h"
#include "widget-tests/WidgetTestSupport.h"
#include "widget/WidgetHost.h"

namespace vesk {
namespace {

// The application's side: a connection of its own to the private session bus.
struct Application {
    QString name = QStringLiteral("vesk-application");
    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    ~Application() { QDBusConnection::disconnectFromBus(name); }
};

TEST(WidgetReloadOnTheBus, TheApplicationsSignalMakesEveryHostReadTheFileAgain)
{
    testing::TemporaryXdgFolders xdg;
    testing::FakeClock clock;
    testing::RecordingOpener opener;
    WidgetReloadListener listener;
    ASSERT_TRUE(listener.isListening());
    WidgetHost small({WidgetSize::small}, testing::hostServices(clock.clock(), opener));
    WidgetHost large({WidgetSize::large}, testing::hostServices(clock.clock(), opener));
    small.reloadOn(&listener, &WidgetReloadListener::reloadRequested);
    large.reloadOn(&listener, &WidgetReloadListener::reloadRequested);
    EXPECT_FALSE(small.entry().snapshot);

    Application application;
    ASSERT_TRUE(application.connection.isConnected());
    SharedSnapshot::write(testing::syncedSnapshot(clock.now()));
    DBusWidgetCenter(application.connection).reloadAllTimelines();
    ASSERT_TRUE(testing::processEventsUntil([&] { return small.reloads() == 2 && large.reloads() == 2; }));
    ASSERT_TRUE(small.entry().snapshot);
    EXPECT_EQ(small.entry().snapshot->lastSuccessfulSync, clock.now());
    const auto& content = large.windows()[0]->view().content();
    EXPECT_EQ(widgetContentModel(content.data(), content.context()).state, WidgetContentState::layout);

    // A signal of another name or on another path is not ours: nothing is read.
    application.connection.send(
        QDBusMessage::createSignal(DBusWidgetCenter::kPath, DBusWidgetCenter::kInterface, "SomethingElse"));
    application.connection.send(
        QDBusMessage::createSignal("/elsewhere", DBusWidgetCenter::kInterface, DBusWidgetCenter::kSignal));
    // A reload sent after them arrives after them, so once it is here the others were heard.
    DBusWidgetCenter(application.connection).reloadAllTimelines();
    ASSERT_TRUE(testing::processEventsUntil([&] { return small.reloads() >= 3; }));
    EXPECT_EQ(small.reloads(), 3);
    EXPECT_EQ(large.reloads(), 3);
}

} // namespace
} // namespace vesk
