#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace vesk::testing {

// org.freedesktop.Notifications on its own connection to the test's private session bus.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        uint id;
        QString appName, icon, summary, body;
        QStringList actions;
        QVariantMap hints;
    };

    explicit FakeNotificationServer(QStringList capabilities);
    ~FakeNotificationServer() override;
    bool start();

    QStringList capabilities;
    std::vector<Notification> received;
    std::vector<uint> closed;

    // Signals the server sends, as the owner of the name.
    void invokeAction(uint id, const QString& actionKey);
    void closeFromServer(uint id);
    // The same signal from a connection that does not own the name.
    static void invokeActionAsIntruder(uint id, const QString& actionKey);

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);

private:
    QDBusConnection connection_;
    uint nextId_ = 41;
};

} // namespace vesk::testing
