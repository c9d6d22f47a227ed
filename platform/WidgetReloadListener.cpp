/*
 * Subscribes to the reload signal on D-Bus and passes each one on as reloadRequested.
 */
#include "platform/WidgetReloadListener.h"

#include "platform/DBusWidgetCenter.h"

namespace vesk {

WidgetReloadListener::WidgetReloadListener(QDBusConnection connection, QObject* parent)
    : QObject(parent)
    , connection_(std::move(connection))
{
    // The empty service name matches every sender. listening_ stays false without a bus.
    if (connection_.isConnected())
        listening_ = connection_.connect(QString(), DBusWidgetCenter::kPath, DBusWidgetCenter::kInterface,
            DBusWidgetCenter::kSignal, this, SLOT(onReload()));
}

void WidgetReloadListener::onReload()
{
    emit reloadRequested();
}

} // namespace vesk
