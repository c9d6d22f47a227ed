#pragma once

#include <QDBusConnection>

#include "platform/WidgetCenter.h"

namespace vesk {

// The reload as one signal on the session bus, which every widget host hears through WidgetReloadListener.
// The signal carries nothing: a widget only reads the shared snapshot file again.
class DBusWidgetCenter final : public WidgetCenter {
public:
    static constexpr const char* kPath = "/org/veskograph/Veskograph/Widgets";
    static constexpr const char* kInterface = "org.veskograph.Veskograph.Widgets";
    static constexpr const char* kSignal = "ReloadAllTimelines";

    explicit DBusWidgetCenter(QDBusConnection connection = QDBusConnection::sessionBus());

    // Sent whether or not a widget listens; without a session bus nothing happens.
    void reloadAllTimelines() override;

private:
    QDBusConnection connection_;
};

} // namespace vesk
