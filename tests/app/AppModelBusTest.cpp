/*
 * Runs the application model against a real session bus where other tests use in-memory fakes for
 * widget reload and wake. One test counts the reload signals that reach a listener as snapshots
 * are published; the other lets separate connections send sleep signals and watches whether a sync
 * starts. Each count is read after deliverPending, which first waits for a bus reply and then
 * turns the event loop, so signals sent earlier have been handed over by then.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>

#include "app-tests/AppModelFixture.h"
#include "platform/DBusWidgetCenter.h"
#include "platform/LogindWakeMonitor.h"
#include "platform/WidgetReloadListener.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// Returns once the bus has answered a call on `connection`: everything sent on it before has been routed.
void roundTrip(const QDBusConnection& connection)
{
    connection.call(QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId"));
}

// Delivers what the bus sent to this process's session connection up to now.
void deliverPending()
{
    // The reply comes back on the same connection as the signals, so those routed before it have
    // arrived too; the event loop turns below then hand them to their slots.
    roundTrip(QDBusConnection::sessionBus());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Another program on the bus, with a connection of its own.
struct Peer {
    QString name;
    QDBusConnection connection;

    explicit Peer(const QString& connectionName)
        : name(connectionName)
        , connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    { }
    // Qt keeps connections by name for the whole process, so the name is given back here.
    ~Peer() { QDBusConnection::disconnectFromBus(name); }

    void sendPrepareForSleep(bool goingToSleep)
    {
        auto signal = QDBusMessage::createSignal(
            LogindWakeMonitor::kPath, LogindWakeMonitor::kInterface, LogindWakeMonitor::kSignal);
        signal << goingToSleep;
        connection.send(signal);
        // Without this wait, a check that nothing happened could run before the bus had even
        // routed the signal.
        roundTrip(connection);
    }
};

} // namespace

TEST_F(AppModelTest, EveryWrittenPublishSendsOneReloadSignalOnTheSessionBus)
{
    WidgetReloadListener listener;
    ASSERT_TRUE(listener.isListening());
    QSignalSpy reloads(&listener, &WidgetReloadListener::reloadRequested);
    storeSettings(octoSettings());
    auto services = this->services();
    services.widgets = std::make_shared<DBusWidgetCenter>();
    model = std::make_unique<AppModel>(services);
    QCoreApplication::processEvents();
    settle();
    deliverPending();
    EXPECT_EQ(reloads.count(), 1);

    // Unchanged bytes: no signal.
    model->publishToWidget();
    model->rebuildSnapshot();
    deliverPending();
    EXPECT_EQ(reloads.count(), 1);

    auto settings = model->settings();
    settings.chartStyle = ChartStyle::columns;
    model->setSettings(settings);
    deliverPending();
    EXPECT_EQ(reloads.count(), 2);
}

TEST_F(AppModelTest, OnlyAWakeFromLogindsOwnerRefreshes)
{
    Peer logind("fake-logind");
    ASSERT_TRUE(logind.connection.registerService(LogindWakeMonitor::kService));
    Peer intruder("intruder");
    storeSettings(octoSettings());
    auto services = this->services();
    // The private session bus stands in for the system bus.
    auto monitor = std::make_shared<LogindWakeMonitor>(QDBusConnection::sessionBus());
    ASSERT_TRUE(monitor->isListening());
    services.wake = monitor;
    model = std::make_unique<AppModel>(services);
    QCoreApplication::processEvents();
    settle();
    ASSERT_EQ(runner->started(), 1);
    clock.advance(Seconds {11 * 60});

    // Neither may refresh: the first says awake but comes from a connection that does not own the
    // service name, the second comes from the owner but announces sleep.
    intruder.sendPrepareForSleep(false);
    logind.sendPrepareForSleep(true);
    deliverPending();
    settle();
    EXPECT_EQ(runner->started(), 1);

    logind.sendPrepareForSleep(false);
    deliverPending();
    settle();
    EXPECT_EQ(runner->started(), 2);
    EXPECT_EQ(scheduler->rechecks, 1);
}
