/*
 * Posts, tracks and closes desktop notifications through asynchronous D-Bus calls, whose answers
 * arrive later in watcher callbacks. The server's capabilities, once fetched, decide how send()
 * shapes a message. The id in the server's answer is stored in posted_ with the caller's
 * identifier, and a click signal is translated back through that map into activated(). The
 * removals_ counter ties posts still in flight to a removeAll() made meanwhile.
 */
#include "platform/DBusNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

#include "model/BuildInfo.h"

namespace vesk {

DBusNotificationCenter::DBusNotificationCenter(QDBusConnection connection, QObject* parent)
    : NotificationCenter(parent)
    , connection_(std::move(connection))
{
    // Naming the service makes QtDBus accept these signals only from the name's current owner.
    connection_.connect(kService, kPath, kInterface, "ActionInvoked", this, SLOT(onActionInvoked(uint, QString)));
    // SLOT() names the slot as a string, so a signature that no longer matches is not a compile
    // error; the connection just fails at run time.
    connection_.connect(
        kService, kPath, kInterface, "NotificationClosed", this, SLOT(onNotificationClosed(uint, uint)));
}

QString DBusNotificationCenter::escapedBody(const QString& body)
{
    return body.toHtmlEscaped();
}

// The watcher is a child of this object: if the object is destroyed before the answer arrives,
// done is never called.
void DBusNotificationCenter::fetchCapabilities(std::function<void(bool answered)> done)
{
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetCapabilities");
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, done = std::move(done)](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            QDBusPendingReply<QStringList> reply = *call;
            if (reply.isError()) {
                done(false);
                return;
            }
            // Stored only on success. After an error the list keeps its former state, so while it
            // is still unset the next post asks again.
            capabilities_ = reply.value();
            done(true);
        });
}

void DBusNotificationCenter::queryAuthorization(AuthorizationHandler handler)
{
    fetchCapabilities([handler = std::move(handler)](
                          bool answered) { handler(answered ? Authorization::authorized : Authorization::denied); });
}

void DBusNotificationCenter::requestAuthorization(std::function<void(bool granted)> handler)
{
    // Nothing is shown to the user: an answer from the server counts as the grant.
    fetchCapabilities(std::move(handler));
}

void DBusNotificationCenter::post(const QString& identifier, const QString& title, const QString& body)
{
    // removals_ is read now, not when the message is finally sent, so a removeAll() during the
    // capability query also covers this post.
    if (capabilities_) {
        send(identifier, title, body, removals_);
        return;
    }
    // Whether to escape the body depends on the server's markup support, asked once.
    fetchCapabilities(
        [this, identifier, title, body, removals = removals_](bool) { send(identifier, title, body, removals); });
}

void DBusNotificationCenter::send(
    const QString& identifier, const QString& title, const QString& body, quint64 removals)
{
    // A server without body markup shows the text as it stands; escaping there would show the entities.
    const bool markup = !capabilities_ || capabilities_->contains(QStringLiteral("body-markup"));
    QStringList actions;
    // The list holds pairs of key and label. "default" is the key that onActionInvoked() accepts.
    // While the capabilities are unknown the action is offered anyway, whereas the sound below
    // needs a confirmed capability.
    if (!capabilities_ || capabilities_->contains(QStringLiteral("actions")))
        actions << QStringLiteral("default") << QCoreApplication::translate("vesk::DBusNotificationCenter", "Open");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(VESK_APP_ID));
    // The default sound: the themed sound for a new message, asked only of a server that plays sounds.
    if (capabilities_ && capabilities_->contains(QStringLiteral("sound")))
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    // The order and the integer types must match the signature of Notify. The 0 replaces no
    // earlier notification, and the -1 leaves the display time to the server.
    message << QStringLiteral("Veskograph") << uint(0) << QStringLiteral(VESK_APP_ID) << title
            << (markup ? escapedBody(body) : body) << actions << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier, removals](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            QDBusPendingReply<uint> reply = *call;
            // A failed post is dropped silently; no id is recorded for it.
            if (reply.isError() || reply.value() == 0)
                return;
            // If a post took 0 and removeAll() has since raised the counter to 1, the notification
            // appeared too late and is closed at once instead of being recorded.
            if (removals != removals_)
                close(reply.value());
            else
                posted_.insert(reply.value(), identifier);
        });
}

void DBusNotificationCenter::close(uint id)
{
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, "CloseNotification");
    message << id;
    connection_.asyncCall(message);
}

void DBusNotificationCenter::removeAll()
{
    // The new count reaches posts whose id is not known yet; the loop below closes those already
    // answered.
    ++removals_;
    for (auto it = posted_.cbegin(); it != posted_.cend(); ++it)
        close(it.key());
    // Cleared without waiting for the server's closing signals, so a late click on one of these
    // finds no entry and is ignored.
    posted_.clear();
}

bool DBusNotificationCenter::openSettings()
{
    // The desktops' own settings programs, each started with an argument list at its notifications page.
    const std::pair<const char*, const char*> candidates[] = {
        {"gnome-control-center", "notifications"},
        {"systemsettings", "kcm_notifications"},
    };
    // The first program that is installed and starts wins; false means neither could be started.
    for (const auto& [program, page] : candidates) {
        const auto path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty() && QProcess::startDetached(path, {QString::fromLatin1(page)}))
            return true;
    }
    return false;
}

void DBusNotificationCenter::onActionInvoked(uint id, const QString& actionKey)
{
    if (actionKey != QLatin1String("default"))
        return;
    // The signal can concern another application's notification, so ids not recorded in posted_
    // are ignored.
    const auto it = posted_.constFind(id);
    if (it == posted_.constEnd())
        return;
    emit activated(it.value());
}

void DBusNotificationCenter::onNotificationClosed(uint id, uint)
{
    // Drops the entry whatever the reason for closing, so the map does not keep ids of
    // notifications that are gone.
    posted_.remove(id);
}

} // namespace vesk
