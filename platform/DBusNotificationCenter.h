#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QStringList>

#include <optional>

#include "platform/NotificationCenter.h"

namespace vesk {

// Notifications through org.freedesktop.Notifications on the session bus. Only a click on the default action
// of a notification this process posted, sent by the server that owns the name, counts. Freedesktop servers
// ask no permission: a server on the bus counts as authorized, none as denied.
class DBusNotificationCenter final : public NotificationCenter {
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    explicit DBusNotificationCenter(
        QDBusConnection connection = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void queryAuthorization(AuthorizationHandler handler) override;
    void requestAuthorization(std::function<void(bool granted)> handler) override;
    void post(const QString& identifier, const QString& title, const QString& body) override;
    void removeAll() override;
    bool openSettings() override;

    // Freedesktop body markup: &, <, > and quotes as entities.
    static QString escapedBody(const QString& body);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void fetchCapabilities(std::function<void(bool answered)> done);
    void send(const QString& identifier, const QString& title, const QString& body, quint64 removals);
    void close(uint id);

    QDBusConnection connection_;
    std::optional<QStringList> capabilities_;
    QHash<uint, QString> posted_; // server id -> our identifier
    quint64 removals_ = 0; // posts answered after a removeAll() that followed them are closed at once
};

} // namespace vesk
