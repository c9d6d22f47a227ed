#pragma once

#include <QDBusConnection>

#include "platform/WakeMonitor.h"

namespace vesk {

// Wakes as logind reports them on the system bus: PrepareForSleep(false), sent by the owner of
// org.freedesktop.login1. Without a system bus it never fires.
class LogindWakeMonitor final : public WakeMonitor {
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.login1";
    static constexpr const char* kPath = "/org/freedesktop/login1";
    static constexpr const char* kInterface = "org.freedesktop.login1.Manager";
    static constexpr const char* kSignal = "PrepareForSleep";

    // Tests pass a private bus in place of the system bus.
    explicit LogindWakeMonitor(QDBusConnection systemBus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    // Whether the subscription was accepted by the bus.
    bool isListening() const { return listening_; }

private slots:
    void onPrepareForSleep(bool goingToSleep);

private:
    QDBusConnection connection_;
    bool listening_ = false;
};

} // namespace vesk
