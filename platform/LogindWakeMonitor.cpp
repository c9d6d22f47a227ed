#include "platform/LogindWakeMonitor.h"

namespace vesk {

LogindWakeMonitor::LogindWakeMonitor(QDBusConnection systemBus, QObject* parent)
    : WakeMonitor(parent)
    , connection_(std::move(systemBus))
{
    // Naming the service makes QtDBus deliver the signal only when its sender owns org.freedesktop.login1, so
    // no other program on the bus can make us sync.
    if (connection_.isConnected())
        listening_ = connection_.connect(kService, kPath, kInterface, kSignal, this, SLOT(onPrepareForSleep(bool)));
}

void LogindWakeMonitor::onPrepareForSleep(bool goingToSleep)
{
    if (!goingToSleep)
        emit woke();
}

} // namespace vesk
