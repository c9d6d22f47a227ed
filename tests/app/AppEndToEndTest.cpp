#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/AppModel.h"
#include "app/SyncRunner.h"
#include "platform-tests/PlatformTestSupport.h"
#include "platform/FileDefaultsStore.h"
#include "platform/KeyringSecretStore.h"
#include "platform/fakes/FakeNotificationCenter.h"
#include "platform/fakes/FakePollScheduler.h"
#include "platform/fakes/FakeWakeMonitor.h"
#include "platform/fakes/FakeWidgetCenter.h"
#include "snapshot/SharedSnapshot.h"
#include "support/FakeClock.h"
#include "support/FakeGitHub.h"
#include "support/SimulatedGitHub.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const std::string kToken = "github_pat_11AAAAAAA0octoEndToEnd";

// The model as the program builds it, except for the desktop signals: the defaults file, the real keyring, the
// cache file and the shared snapshot under temporary XDG folders, and the real coordinator over curl against the
// simulated GitHub on loopback. One fake clock drives the model, the rate limiter (whose sleeper advances it)
// and the server.
struct AppEndToEnd : ::testing::Test {
    TemporaryXdgFolders xdg;
    FakeClock clock {instantFromUnixSeconds(1'700'000'000)};
    FakeGitHub server;
    SimulatedGitHub github {server};
    std::shared_ptr<FakeWidgetCenter> widgets = std::make_shared<FakeWidgetCenter>();
    std::shared_ptr<FakePollScheduler> scheduler = std::make_shared<FakePollScheduler>();
    std::unique_ptr<AppModel> model;

    AppEndToEnd()
    {
        server.setClock(clock.clock());
        github.setAdvanceClock([this](Seconds by) { clock.advance(by); });
        github.addAccount("octo", kToken);
        const Instant to = clock.now() - Seconds {3600};
        github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(600, to - Seconds {400 * 86400.0}, to));
    }

    static std::filesystem::path defaultsFile() { return *FileDefaultsStore::standardPath(); }

    AppServices services()
    {
        AppServices services;
        services.defaults = std::make_shared<FileDefaultsStore>(defaultsFile());
        services.secrets = std::make_shared<KeyringSecretStore>();
        services.notifications = std::make_shared<FakeNotificationCenter>();
        services.wake = std::make_shared<FakeWakeMonitor>();
        services.widgets = widgets;
        services.scheduler = scheduler;
        services.now = clock.clock();
        services.cachePath = &AppServices::standardCachePath;
        services.makeSyncRunner = [this](std::shared_ptr<MeasurementCache> cache) {
            return CoordinatorSyncRunner::make(std::move(cache), server.hosts(), clock.clock(), clock.sleeper());
        };
        return services;
    }

    AppModel& start()
    {
        model = std::make_unique<AppModel>(services());
        QCoreApplication::processEvents();
        EXPECT_TRUE(processEventsUntil([this] { return !model->gate().isRunning(); }));
        return *model;
    }
};

} // namespace

TEST_F(AppEndToEnd, ATokenWithoutUsernameMeasuresItsOwnerIntoCacheSnapshotAndSharedFile)
{
    {
        FileDefaultsStore defaults(defaultsFile());
        KeyringSecretStore keyring;
        ASSERT_TRUE(TokenStore(defaults, keyring).add(kToken, "Personal").ok());
    }
    auto& m = start();
    ASSERT_TRUE(m.lastReport());
    EXPECT_FALSE(m.lastReport()->calendarError);
    EXPECT_FALSE(m.lastReport()->pullRequestError);

    // GitHub named the owner: it is saved with the token, in the defaults file on disk.
    ASSERT_EQ(m.tokens().size(), 1u);
    EXPECT_EQ(m.tokens()[0].owner, "octo");
    {
        FileDefaultsStore reread(defaultsFile());
        KeyringSecretStore keyring;
        TokenStore store(reread, keyring);
        EXPECT_EQ(store.load(), m.tokens());
        EXPECT_EQ(store.accessTokens(), (std::vector<AccessToken> {{m.tokens()[0].id, kToken}}));
        EXPECT_FALSE(reread.value(AppModel::kSettingsKey));
    }
    EXPECT_EQ(m.settings().login, "");

    // The snapshot is the owner's, today's contributions as GitHub counts them.
    const auto& snapshot = m.snapshot();
    EXPECT_EQ(snapshot.login, "octo");
    EXPECT_EQ(snapshot.tier, SnapshotTier::token);
    const auto today = CalendarDay::containing(clock.now(), m.settings().timeZone());
    EXPECT_EQ(snapshot.todayCount, SimulatedGitHub::contributionsOn(today));
    EXPECT_TRUE(m.tokenUsable());

    // The shared file holds it, stamped with this build; the widgets were told.
    auto shared = SharedSnapshot::read();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->writerBuild, BuildStamp::current());
    shared->writerBuild.reset();
    shared->generatedAt = snapshot.generatedAt;
    EXPECT_EQ(*shared, snapshot);
    EXPECT_GE(widgets->reloads, 1);
    EXPECT_FALSE(m.widgetProblem());

    // Switching to merged pull requests rebuilds from the cache alone.
    const auto requests = server.requestCount();
    auto settings = m.settings();
    settings.metric = Metric::prsMerged;
    m.setSettings(settings);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), requests);
    // Pull requests created and merged before the history are not fetched; every other one is cached.
    const Instant historyStart = today.adding(-DashboardSettings::historyDays).start(m.settings().timeZone());
    std::size_t inHistory = 0;
    for (const auto& pr : github.pullRequests("octo"))
        if (pr.createdAt >= historyStart || (pr.mergedAt && *pr.mergedAt >= historyStart))
            ++inHistory;
    EXPECT_EQ(m.records().size(), inHistory);
    EXPECT_EQ(m.snapshot().metric, Metric::prsMerged);
    EXPECT_FALSE(m.snapshot().points.empty());

    // The next start reads what this run saved: the settings and the owner, and syncs only the changes.
    model.reset();
    auto& again = start();
    EXPECT_EQ(again.settings().metric, Metric::prsMerged);
    EXPECT_EQ(again.account(), "octo");
    ASSERT_TRUE(again.lastReport());
    EXPECT_EQ(again.lastReport()->pullRequestSyncMode, PullRequestSyncMode::changesOnly);
}
