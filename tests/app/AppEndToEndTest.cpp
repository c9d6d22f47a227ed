/*
 * These tests run the application model against a simulated GitHub and check what it leaves behind
 * in its files, in the keyring and with the widgets. The fixture prepares accounts and pull
 * requests. A test changes stores or services first, then calls `start()`, which builds the model
 * from those services and waits for its sync to end. The model therefore meets the prepared data
 * through the same files and keyring that it would read at a real start. Afterwards the tests open
 * new stores on the same places, so that they compare what was saved and not what the model
 * remembers.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>

#include "app/model/AppModel.h"
#include "app/model/SyncRunner.h"
#include "platform-tests/FakeNotificationServer.h"
#include "platform-tests/PlatformTestSupport.h"
#include "platform/DBusNotificationCenter.h"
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
    std::shared_ptr<NotificationCenter> notifications = std::make_shared<FakeNotificationCenter>();
    AppServices::LoginItemRemoval unregisterLoginItem = [] { return std::optional<std::string>(); };
    // Declared last and so destroyed first: the sync runner's factory captures the fixture, and
    // the clock, the server and the temporary folders must outlive a model that may still use
    // them.
    std::unique_ptr<AppModel> model;

    AppEndToEnd()
    {
        // The server reads the same clock as the model, and the simulated GitHub may move it
        // forward, so times on both sides stay comparable without real waiting.
        server.setClock(clock.clock());
        github.setAdvanceClock([this](Seconds by) { clock.advance(by); });
        github.addAccount("octo", kToken);
        // The generated pull requests span the 400 days that end one hour before the clock's time,
        // so none of them lies in the model's future.
        const Instant to = clock.now() - Seconds {3600};
        github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(600, to - Seconds {400 * 86400.0}, to));
    }

    static std::filesystem::path defaultsFile() { return *FileDefaultsStore::standardPath(); }

    // Reads the fixture's members at the time of the call. A test that replaces `notifications` or
    // `unregisterLoginItem` must do so before `start()`; a later change does not reach the model
    // already built.
    AppServices services()
    {
        AppServices services;
        services.defaults = std::make_shared<FileDefaultsStore>(defaultsFile());
        services.secrets = std::make_shared<KeyringSecretStore>();
        services.notifications = notifications;
        services.unregisterLoginItem = unregisterLoginItem;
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
        // The gate is idle both before a sync begins and after it has ended. Turning the events
        // once first keeps the wait below from passing on a sync that is still queued.
        QCoreApplication::processEvents();
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot stand in a function that returns a reference.
        EXPECT_TRUE(processEventsUntil([this] { return !model->gate().isRunning(); }));
        return *model;
    }
};

} // namespace

TEST_F(AppEndToEnd, ATokenWithoutUsernameMeasuresItsOwnerIntoCacheSnapshotAndSharedFile)
{
    {
        // The inner scope ends these stores before the model opens its own on the same file and
        // keyring.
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
        // New stores on the same file and keyring show that the owner and the token were really
        // saved. The settings key is still absent: the owner belongs to the token and is not
        // written as a username, which is why the login below stays empty.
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
    // The day depends on the zone: the clock's 1,700,000,000 is 22:13:20 UTC on 14 November 2023,
    // but already 15 November in Tokyo. The expected count must use the zone of the model's
    // settings.
    const auto today = CalendarDay::containing(clock.now(), m.settings().timeZone());
    EXPECT_EQ(snapshot.todayCount, SimulatedGitHub::contributionsOn(today));
    EXPECT_TRUE(m.tokenUsable());

    // The shared file holds it, stamped with this build; the widgets were told.
    auto shared = SharedSnapshot::read();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->writerBuild, BuildStamp::current());
    // The model's own snapshot carries no writer's stamp, and its generation time may differ from
    // the file's. With these two fields evened out, every other field must be equal.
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
    // `m` and `snapshot` refer to the model just destroyed; only `again` may be used from here on.
    // The old model has to go first, so that the new one learns of the earlier run from the disk
    // alone.
    auto& again = start();
    EXPECT_EQ(again.settings().metric, Metric::prsMerged);
    EXPECT_EQ(again.account(), "octo");
    ASSERT_TRUE(again.lastReport());
    EXPECT_EQ(again.lastReport()->pullRequestSyncMode, PullRequestSyncMode::changesOnly);
}

TEST_F(AppEndToEnd, ATokenIsAddedToAndRemovedFromTheRealKeyring)
{
    auto& m = start();
    // The space and the line break stand for a careless paste. The keyring must hold the bare
    // token, and adding that bare token again must be recognized as the same one despite the other
    // name.
    const auto added = m.addToken(" " + kToken + "\n", "");
    ASSERT_EQ(added.kind, TokenAddOutcome::Case::added) << added.reason;
    ASSERT_EQ(m.tokens().size(), 1u);
    // A copy, since the id is still needed for the keyring lookup after the model has dropped the
    // token.
    const auto id = m.tokens()[0].id;
    KeyringSecretStore keyring;
    EXPECT_EQ(keyring.find(TokenStore::service, id).secret, kToken);
    EXPECT_EQ(m.addToken(kToken, "Again").kind, TokenAddOutcome::Case::alreadySaved);

    // The refresh it started measured the owner.
    EXPECT_TRUE(processEventsUntil([&] { return !m.tokens().empty() && m.tokens()[0].owner == "octo"; }));
    EXPECT_TRUE(processEventsUntil([&] { return !m.gate().isRunning(); }));
    m.removeToken(id);
    EXPECT_FALSE(m.keychainProblem());
    EXPECT_TRUE(m.tokens().empty());
    EXPECT_EQ(keyring.find(TokenStore::service, id).status, SecretStore::Status::notFound);
    // The removal can start another sync; it has to end before the fixture takes the server down.
    EXPECT_TRUE(processEventsUntil([&] { return !m.gate().isRunning(); }));
}

TEST_F(AppEndToEnd, RemovingAllDataLeavesNoTraceOfTheAccountInAnyFileOrTheKeyring)
{
    // A private account: its login, titles and token must all go.
    const std::string login = "vesk-e2e-owner";
    // Every title carries this mark, so one search through the files finds any title that was
    // left.
    const std::string titleMark = "Vesk-secret-title";
    const Instant now = clock.now();
    // This token begins with `kToken`, so the search for `kToken` at the end also finds the longer
    // one that is saved here.
    github.addAccount(login, kToken + "2");
    auto pullRequests = SimulatedGitHub::generatePullRequests(300, now - Seconds {400 * 86400.0}, now - Seconds {7200});
    for (auto& pr : pullRequests)
        pr.title = titleMark + "-" + std::to_string(pr.number);
    // Merged one hour before the clock's time, which is 21:13:20 UTC on the same day. With the
    // zone set to UTC and a goal of one merged pull request, this one is enough to reach the quota
    // and bring the notification.
    pullRequests.push_back({"PR_today", 9999, titleMark + "-today", login + "/private", false, now - Seconds {7200},
        now - Seconds {3600}, now - Seconds {3600}});
    github.setPullRequests(login, pullRequests);

    FakeNotificationServer notificationServer({"actions", "body", "body-markup"});
    ASSERT_TRUE(notificationServer.start());
    notifications = std::make_shared<DBusNotificationCenter>();
    const auto autostart = xdg.config() / "autostart" / "org.veskograph.Veskograph.desktop";
    std::filesystem::create_directories(autostart.parent_path());
    std::ofstream(autostart) << "[Desktop Entry]\nType=Application\nExec=/usr/bin/veskograph\n";
    // The real login item comes with the shell; this one removes the file the same way.
    unregisterLoginItem = [autostart] {
        // `remove` returns false when there was no file, so a call that finds nothing is reported
        // as a problem and fails the test's check for an empty list.
        return std::filesystem::remove(autostart) ? std::nullopt : std::optional<std::string>("missing");
    };
    {
        FileDefaultsStore defaults(defaultsFile());
        KeyringSecretStore keyring;
        ASSERT_TRUE(TokenStore(defaults, keyring).add(kToken + "2", "Personal").ok());
        DashboardSettings settings;
        settings.timeZoneID = "UTC";
        settings.goal = Goal {Metric::prsMerged, 1};
        ASSERT_TRUE(defaults.setValue(AppModel::kSettingsKey, settings.encoded()));
        ASSERT_TRUE(defaults.setValue(QuotaNotifier::kSwitchKey, true));
    }
    // `+=` adds to the file name itself, where `/=` would have made a path below it. The
    // unfinished JSON written there holds the login, so this file too must be gone after the
    // removal.
    auto setAside = defaultsFile();
    setAside += ".unreadable";
    std::ofstream(setAside) << "{\"settings\": \"" << login << "\"";

    auto& m = start();
    ASSERT_EQ(m.account(), login);
    // From here to the removal the test proves that there is something to remove: a notification
    // on show, and the title and login in files. Without that, finding nothing later would prove
    // nothing.
    ASSERT_TRUE(m.snapshot().quota && m.snapshot().quota->isReached);
    ASSERT_TRUE(processEventsUntil([&] { return notificationServer.received.size() == 1; }));
    ASSERT_TRUE(anyFileContains(xdg.root(), titleMark));
    ASSERT_TRUE(anyFileContains(xdg.root(), login));

    std::optional<AppModel::Removal> removal;
    m.removeAllData([&](const AppModel::Removal& result) { removal = result; });
    ASSERT_TRUE(processEventsUntil([&] { return removal.has_value(); }));
    EXPECT_TRUE(removal->keychainCleared);
    // The message is evaluated only when the check fails, so `front()` is not called on an empty
    // list.
    EXPECT_TRUE(removal->problems.empty()) << removal->problems.front();
    ASSERT_EQ(removal->tokens.size(), 1u);

    KeyringSecretStore keyring;
    EXPECT_EQ(keyring.find(TokenStore::service, removal->tokens[0].id).status, SecretStore::Status::notFound);
    EXPECT_EQ(keyring.removeAny(TokenStore::service).status, SecretStore::Status::notFound);
    // Every file left, the cache among them, read byte by byte.
    for (const std::string& needle : {login, titleMark, kToken})
        EXPECT_FALSE(anyFileContains(xdg.root(), needle)) << needle;
    // The cache file stays while its content goes, so the search above also covers what deleted
    // rows could leave in its pages.
    EXPECT_TRUE(std::filesystem::exists(xdg.data() / "Veskograph" / "cache.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(defaultsFile()));
    EXPECT_FALSE(std::filesystem::exists(setAside));
    EXPECT_FALSE(std::filesystem::exists(autostart));
    EXPECT_FALSE(std::filesystem::exists(*SharedSnapshot::url()));
    EXPECT_TRUE(
        processEventsUntil([&] { return notificationServer.closed.size() == notificationServer.received.size(); }));
    EXPECT_EQ(notificationServer.closed, std::vector<uint> {notificationServer.received[0].id});
}
