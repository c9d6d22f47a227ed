// The application's environment for benchmarks that run it in-process: the given services (fakes for the
// desktop's), no update feed, no URL opening and a bus that reaches nobody, so that only the measured work runs.
// Header-only: only the application's benchmarks include it, and the support library does not link the
// application.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <QApplication>

#include "app/shell/VeskographApp.h"
#include "platform/fakes/FakeNotificationCenter.h"
#include "platform/fakes/FakePollScheduler.h"
#include "platform/fakes/FakeWakeMonitor.h"
#include "platform/fakes/FakeWidgetCenter.h"

namespace vesk::bench {

// The desktop's services as fakes; the caller adds the defaults, the secrets, the clock and the sync.
inline AppServices fakeDesktopServices()
{
    AppServices services;
    services.notifications = std::make_shared<FakeNotificationCenter>();
    services.wake = std::make_shared<FakeWakeMonitor>();
    services.widgets = std::make_shared<FakeWidgetCenter>();
    services.scheduler = std::make_shared<FakePollScheduler>();
    services.cachePath = &AppServices::standardCachePath;
    return services;
}

inline AppEnvironment quietEnvironment(AppServices services)
{
    AppEnvironment environment;
    environment.services = std::move(services);
    environment.fetchFeed = [](const std::string&, std::stop_token) { return std::optional<std::string>(); };
    environment.openURL = [](const std::string&) { return false; };
    environment.updaterSettings.feedURL.clear();
    environment.bus = QDBusConnection(QStringLiteral("vesk-no-bus"));
    environment.platformPalette = QApplication::palette();
    return environment;
}

} // namespace vesk::bench
