/*
 * Broadcasts one D-Bus signal without arguments, and skips the send when its connection is not
 * open.
 */
#include "platform/DBusWidgetCenter.h"

#include <QDBusMessage>

namespace vesk {

DBusWidgetCenter::DBusWidgetCenter(QDBusConnection connection)
    : connection_(std::move(connection))
{ }

void DBusWidgetCenter::reloadAllTimelines()
{
    if (connection_.isConnected())
        connection_.send(QDBusMessage::createSignal(kPath, kInterface, kSignal));
}

} // namespace vesk
