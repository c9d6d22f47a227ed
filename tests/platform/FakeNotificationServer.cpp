/*
 * Plays the desktop's notification service on a named bus connection of its own. Calls from a
 * client land in the exported slots, which record them in public vectors for the test to read. In
 * the other direction the test calls a method that builds a signal message and sends it. Nothing
 * reaches the slots until start has registered both object and name.
 */
#include "platform-tests/FakeNotificationServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace vesk::testing {
namespace {

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

// A message built by hand can leave on any connection, which lets invokeActionAsIntruder send the
// same signal as the real server.
QDBusMessage signalMessage(const char* name)
{
    return QDBusMessage::createSignal(kPath, kInterface, name);
}

} // namespace

FakeNotificationServer::FakeNotificationServer(QStringList caps)
    : capabilities(std::move(caps))
    , connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications")))
{ }

FakeNotificationServer::~FakeNotificationServer()
{
    // Gives back path and name, so that a later server can register them again.
    connection_.unregisterObject(kPath);
    connection_.unregisterService(kInterface);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
}

bool FakeNotificationServer::start()
{
    // The object comes before the name: whoever sees the name appear can already call the object.
    return connection_.isConnected() && connection_.registerObject(kPath, this, QDBusConnection::ExportAllSlots)
        && connection_.registerService(kInterface);
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return capabilities;
}

// Records the call and answers with the next id, 41 for the first and 42 for the second. The id to
// replace and the timeout are ignored.
uint FakeNotificationServer::Notify(const QString& appName, uint, const QString& icon, const QString& summary,
    const QString& body, const QStringList& actions, const QVariantMap& hints, int)
{
    received.push_back({nextId_, appName, icon, summary, body, actions, hints});
    return nextId_++;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    // Only records the request; no NotificationClosed signal goes back.
    closed.push_back(id);
}

void FakeNotificationServer::invokeAction(uint id, const QString& actionKey)
{
    auto message = signalMessage("ActionInvoked");
    message << id << actionKey;
    connection_.send(message);
}

void FakeNotificationServer::closeFromServer(uint id)
{
    auto message = signalMessage("NotificationClosed");
    // The explicit uint matters: a plain 2 would travel as a signed integer and change the
    // signal's signature.
    message << id << uint(2);
    connection_.send(message);
}

void FakeNotificationServer::invokeActionAsIntruder(uint id, const QString& actionKey)
{
    auto intruder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("intruder"));
    auto message = signalMessage("ActionInvoked");
    message << id << actionKey;
    intruder.send(message);
    // A round trip on the same connection: the bus has routed the signal before it answers.
    intruder.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));
}

} // namespace vesk::testing
