#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app-tests/FakeSyncRunner.h"
#include "app/model/AppModel.h"
#include "platform-tests/PlatformTestSupport.h"
#include "platform/fakes/FakeNotificationCenter.h"
#include "platform/fakes/FakePollScheduler.h"
#include "platform/fakes/FakeWakeMonitor.h"
#include "platform/fakes/FakeWidgetCenter.h"
#include "platform/fakes/MemoryDefaultsStore.h"
#include "platform/fakes/MemorySecretStore.h"
#include "support/FakeClock.h"

namespace vesk::testing {

// The real model on fakes of every layer it stands on: defaults, keyring, notifications, wake, widget reload,
// poll scheduler and sync. The cache is a real file, the shared snapshot the real file, both under temporary
// XDG folders; the wall clock is a FakeClock.
struct AppModelTest : ::testing::Test {
    TemporaryXdgFolders xdg;
    FakeClock clock;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<FakeNotificationCenter> notifications = std::make_shared<FakeNotificationCenter>();
    std::shared_ptr<FakeWakeMonitor> wake = std::make_shared<FakeWakeMonitor>();
    std::shared_ptr<FakeWidgetCenter> widgets = std::make_shared<FakeWidgetCenter>();
    std::shared_ptr<FakePollScheduler> scheduler = std::make_shared<FakePollScheduler>();
    std::shared_ptr<FakeSyncRunner> runner = std::make_shared<FakeSyncRunner>();
    // The cache the model opened; none before start() or when opening failed.
    std::shared_ptr<MeasurementCache> cache;
    AppServices::CachePath cachePath = &AppServices::standardCachePath;
    std::unique_ptr<AppModel> model;

    AppServices services();
    // Creates the model and lets its first poll pass run to its end.
    AppModel& start();
    // Runs the event loop until no sync runs or waits.
    void settle();

    // Saves a token before the model starts, the way the token store does; returns its id.
    std::string saveToken(
        const std::string& value, const std::string& label, const std::optional<std::string>& owner = std::nullopt);
    void storeSettings(const DashboardSettings& settings);
    // The settings the model starts with unless a test stores others: username "octo", UTC.
    static DashboardSettings octoSettings();

    // A report about `login` in which every token of `request` was checked and verified as owned by `login`.
    static SyncReport verifiedReport(const SyncRequest& request, const std::string& login);
};

} // namespace vesk::testing
