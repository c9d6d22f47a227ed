#pragma once

#include <functional>

#include <QObject>
#include <QString>

namespace vesk {

// The desktop's user notifications. Answers arrive later on the GUI thread, through the callbacks.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    enum class Authorization { notDetermined, denied, authorized };

    using AuthorizationHandler = std::function<void(Authorization)>;

    using QObject::QObject;
    ~NotificationCenter() override = default;

    // Whether notifications of this program can be shown at all.
    virtual void queryAuthorization(AuthorizationHandler handler) = 0;
    // Asks for permission to show notifications with a sound; `handler` learns whether it was granted.
    virtual void requestAuthorization(std::function<void(bool granted)> handler) = 0;
    // Shows a notification with the default sound at once; delivery is not confirmed.
    virtual void post(const QString& identifier, const QString& title, const QString& body) = 0;
    // Withdraws every notification this process posted.
    virtual void removeAll() = 0;
    // Opens the desktop's notification settings; false when there is nothing to open.
    virtual bool openSettings() = 0;

signals:
    // The user clicked a notification this process posted.
    void activated(const QString& identifier);
};

} // namespace vesk
