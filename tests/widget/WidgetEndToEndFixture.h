#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/model/AppModel.h"
#include "app/model/SyncRunner.h"
#include "platform-tests/PlatformTestSupport.h"
#include "platform/DBusWidgetCenter.h"
#include "platform/WidgetReloadListener.h"
#include "platform/fakes/FakeNotificationCenter.h"
#include "platform/fakes/FakePollScheduler.h"
#include "platform/fakes/FakeWakeMonitor.h"
#include "platform/fakes/MemoryDefaultsStore.h"
#include "platform/fakes/MemorySecretStore.h"
#include "support/FakeClock.h"
#include "support/FakeGitHub.h"
#include "support/SimulatedGitHub.h"
#include "widget-tests/WidgetTestSupport.h"
#include "widget/WidgetHost.h"

namespace vesk::testing {

// The application's model publishing to the real shared file and sending the real signal on a private bus, its
// sync the real coordinator against the simulated GitHub on loopback (a username, no token); the widget host
// as the program builds it, listening on the same bus. One fake clock drives them all.
struct WidgetEndToEnd : ::testing::Test {
    TemporaryXdgFolders xdg;
    FakeClock clock {instantFromUnixSeconds(1'700'000'000)};
    FakeGitHub server;
    SimulatedGitHub github {server};
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::unique_ptr<AppModel> model;

    WidgetEndToEnd()
    {
        server.setClock(clock.clock());
        github.setAdvanceClock([this](Seconds by) { clock.advance(by); });
        github.addAccount("octo", "github_pat_11AAAAAAA0octoWidget");
        DashboardSettings settings;
        settings.login = "octo";
        settings.timeZoneID = "Europe/Berlin";
        defaults->values[AppModel::kSettingsKey] = settings.encoded();
    }

    AppServices services()
    {
        AppServices services;
        services.defaults = defaults;
        services.secrets = std::make_shared<MemorySecretStore>();
        services.notifications = std::make_shared<FakeNotificationCenter>();
        services.wake = std::make_shared<FakeWakeMonitor>();
        services.widgets = std::make_shared<DBusWidgetCenter>();
        services.scheduler = std::make_shared<FakePollScheduler>();
        services.now = clock.clock();
        services.cachePath = &AppServices::standardCachePath;
        services.makeSyncRunner = [this](std::shared_ptr<MeasurementCache> cache) {
            return CoordinatorSyncRunner::make(std::move(cache), server.hosts(), clock.clock(), clock.sleeper());
        };
        return services;
    }

    static WidgetContentModel shown(const WidgetHost& host)
    {
        const auto& content = host.windows()[0]->view().content();
        return widgetContentModel(content.data(), content.context());
    }
};

} // namespace vesk::testing
