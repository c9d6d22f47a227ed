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

namespace vesk {
namespace {

using namespace vesk::testing;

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

TEST_F(WidgetEndToEnd, APublishOfTheApplicationReachesTheWindowThroughTheFileAndTheSignal)
{
    RecordingOpener opener;
    WidgetReloadListener listener;
    ASSERT_TRUE(listener.isListening());
    WidgetHost host({WidgetSize::small}, hostServices(clock.clock(), opener));
    host.reloadOn(&listener, &WidgetReloadListener::reloadRequested);
    host.show();
    EXPECT_EQ(shown(host).state, WidgetContentState::noData);

    // The application starts and syncs the username's public calendar; its publish wrote the file and signalled.
    model = std::make_unique<AppModel>(services());
    ASSERT_TRUE(processEventsUntil([&] {
        const auto& snapshot = host.entry().snapshot;
        return !model->gate().isRunning() && snapshot && snapshot->lastSuccessfulSync
            && snapshot->lastSuccessfulSync == model->snapshot().lastSuccessfulSync;
    }));
    EXPECT_FALSE(model->widgetProblem());
    const auto today = CalendarDay::containing(clock.now(), *TimeZone::named("Europe/Berlin"));
    WidgetContentModel drawn = shown(host);
    EXPECT_EQ(drawn.state, WidgetContentState::layout);
    // The count of the username's profile page for today, as the window shows it.
    EXPECT_EQ(drawn.count, QString::number(github.profileCounts("octo").at(today)));
    EXPECT_EQ(drawn.caption, "contributions today so far");
    writeArtifact(grabbed(*host.windows()[0]), "end-to-end-small-after-sync");

    // A setting changed in the application: another publish, another signal, the window shows the new panel.
    const int reloads = host.reloads();
    auto settings = model->settings();
    settings.appearance = AppearanceMode::dark;
    model->setSettings(settings);
    ASSERT_TRUE(processEventsUntil([&] { return host.reloads() > reloads; }));
    EXPECT_EQ(host.entry().snapshot->appearance, AppearanceMode::dark);
    EXPECT_TRUE(host.windows()[0]->view().style().forced);
    const QImage dark = grabbed(*host.windows()[0]);
    EXPECT_TRUE(near(pixelAt(dark, 1, 1), QColor(0x1E, 0x1E, 0x1E)));
    writeArtifact(dark, "end-to-end-small-after-dark-setting");
}

} // namespace
} // namespace vesk
