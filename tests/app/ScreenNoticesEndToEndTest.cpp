#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

#include "app-tests/PanelFixture.h"
#include "app-tests/ShellFixture.h"
#include "app/dashboard/DashboardView.h"
#include "app/dashboard/EmptyState.h"
#include "app/dashboard/NoticeList.h"
#include "app/dashboard/TokenGate.h"
#include "app/model/SyncRunner.h"
#include "snapshot/SharedSnapshot.h"
#include "support/FakeGitHub.h"
#include "support/RefusedPort.h"
#include "support/SimulatedGitHub.h"
#include "views/ThemeEnvironment.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const std::string kToken = "github_pat_11AAAAAAA0octoNotices";
const std::string kUnknownToken = "github_pat_11AAAAAAA0nobodysToken";
const std::string kOffline = "GitHub is unreachable. Showing cached data.";
const std::string kInvalidUsername = "That is not a valid GitHub username.";

// Both hosts on a loopback port that refuses every connection.
GitHubHosts refusingHosts(const RefusedPort& refused)
{
    GitHubHosts hosts;
    hosts.apiBaseURL = hosts.webBaseURL = "http://127.0.0.1:" + std::to_string(refused.port());
    return hosts;
}

// The dashboard and the tray panel side by side over the model whose syncs run the real coordinator against the
// simulated GitHub (or, offline, a port that refuses), so that every notice comes from a real report.
struct ScreenNoticesEndToEnd : PanelTest {
    FakeGitHub server;
    SimulatedGitHub github {server};
    RefusedPort refused;
    bool offline = false;
    std::unique_ptr<QWidget> window;
    DashboardView* dashboard = nullptr;
    // Every token-needed text a screen showed, with the sync stage at that moment.
    std::vector<std::string> tokenTextsSeen;
    // Called at every change of the sync stage.
    std::function<void()> onStage;

    ScreenNoticesEndToEnd()
    {
        server.setClock(clock.clock());
        github.setAdvanceClock([this](Seconds by) { clock.advance(by); });
        github.addAccount("octo", kToken);
        const Instant to = clock.now() - Seconds {3600};
        github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(120, to - Seconds {200 * 86400.0}, to));
    }

    ~ScreenNoticesEndToEnd() override { stopScreens(); }

    // Readers before what they read.
    void stopScreens()
    {
        window.reset();
        panel.reset();
        appearance.reset();
        updater.reset();
        model.reset();
    }

    void queueRealSyncs(int count)
    {
        for (int i = 0; i < count; ++i)
            runner->enqueue(
                [this](const SyncRequest& request, const SyncRunner::ProgressHandler& progress, std::stop_token stop) {
                    auto real = CoordinatorSyncRunner::make(
                        cache, offline ? refusingHosts(refused) : server.hosts(), clock.clock(), clock.sleeper());
                    return real->sync(request, progress, stop);
                });
    }

    // The model, then both screens, watched from the first model change on; returns after the first sync.
    void startScreens(const DashboardSettings& settings)
    {
        storeSettings(settings);
        queueRealSyncs(2);
        model = std::make_unique<AppModel>(services());
        updater = std::make_unique<Updater>(
            *defaults, [](const std::string&, std::stop_token) { return std::optional<std::string>(); },
            [](const std::string&) { return true; }, UpdaterSettings {});
        desktop = std::make_unique<DesktopSettings>(noBus());
        appearance = std::make_unique<AppearanceController>(*model, *desktop, platformPalette);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        dashboard = new DashboardView(*model, [](SettingsAnchor) {});
        layout->addWidget(dashboard);
        appearance->attach(*window);
        window->resize(780, 860);
        window->show();
        openPanel(); // last: a popup closes when another window opens
        for (const auto changed : {&AppModel::snapshotChanged, &AppModel::gateChanged, &AppModel::syncStageChanged,
                 &AppModel::tokensChanged, &AppModel::lastReportChanged, &AppModel::menuBarMetricChanged})
            QObject::connect(model.get(), changed, window.get(), [this] { lookForTokenTexts(); });
        QObject::connect(model.get(), &AppModel::syncStageChanged, window.get(), [this] {
            if (onStage)
                onStage();
        });
        lookForTokenTexts();
        // The launch's sync waits for the windows' first frame: settled once it has run.
        EXPECT_TRUE(processEventsUntil([this] { return model->lastAttempt() && !model->gate().isRunning(); }));
        QApplication::processEvents();
    }

    void lookForTokenTexts()
    {
        std::vector<std::string> shown = dashboard->notices().notices();
        for (const auto& line : panel->noticeLines())
            shown.push_back(line.toStdString());
        shown.push_back(panel->todayDetail().toStdString());
        if (dashboard->tokenGate().isVisibleTo(window.get()))
            shown.push_back(dashboard->tokenGate().title().toStdString());
        shown.insert(shown.end(), model->snapshot().notices.begin(), model->snapshot().notices.end());
        const auto stage = model->syncStage() ? std::string(label(*model->syncStage())) : std::string("idle");
        for (const auto& text : shown)
            if (text.find("needs a GitHub token") != std::string::npos)
                tokenTextsSeen.push_back(stage + ": " + text);
    }

    static std::size_t count(const std::vector<std::string>& list, const std::string& text)
    {
        return static_cast<std::size_t>(std::count(list.begin(), list.end(), text));
    }
    static std::size_t count(const QStringList& list, const std::string& text)
    {
        return static_cast<std::size_t>(list.count(QString::fromStdString(text)));
    }
};

} // namespace

TEST_F(ScreenNoticesEndToEnd, ASavedGoodTokenIsNeverReportedMissingDuringOrAfterItsCheck)
{
    // The first sync of a token reads months of pull requests under the search limits: minutes in real time.
    auto settings = octoSettings();
    settings.metric = Metric::prsOpened;
    settings.goal = Goal {Metric::prsMerged, 3};
    saveToken(kToken, "Personal");
    std::optional<bool> usableWhileFetching;
    QString accountWhileFetching;
    onStage = [&] {
        if (model->syncStage() == SyncStage::fetchingRecentPullRequests && !usableWhileFetching) {
            usableWhileFetching = model->tokenUsable();
            accountWhileFetching = panel->parts().accountSummary->text();
            writeArtifact(*panel, QStringLiteral("notices-token-checked-while-fetching-panel"));
        }
    };
    startScreens(settings);

    // The owner check's answer reached the model as soon as it was known, long before the sync ended.
    ASSERT_TRUE(usableWhileFetching);
    EXPECT_TRUE(*usableWhileFetching);
    EXPECT_FALSE(accountWhileFetching.contains(QStringLiteral("Checking"))) << accountWhileFetching.toStdString();
    ASSERT_TRUE(model->lastReport());
    EXPECT_TRUE(model->lastReport()->tokenVerified);
    EXPECT_TRUE(model->snapshot().quota);
    // Neither while the check ran nor after it succeeded did any screen say that a token is missing.
    EXPECT_TRUE(tokenTextsSeen.empty()) << tokenTextsSeen.front();
    writeArtifact(*window, QStringLiteral("notices-token-checked-dashboard"));
}

TEST_F(ScreenNoticesEndToEnd, OfflineWithOneTokenTheSharedMessageShowsOnceEverywhere)
{
    offline = true;
    saveToken(kToken, "Personal", std::string("octo"));
    startScreens(octoSettings());

    ASSERT_TRUE(model->lastReport());
    ASSERT_TRUE(model->lastReport()->calendarError);
    EXPECT_EQ(model->lastReport()->calendarError->message(), kOffline);
    EXPECT_EQ(count(model->snapshot().notices, kOffline), 1u);
    EXPECT_EQ(count(dashboard->notices().notices(), kOffline), 1u);
    EXPECT_EQ(count(panel->noticeLines(), kOffline), 1u);
    const auto shared = SharedSnapshot::read();
    ASSERT_TRUE(shared);
    EXPECT_EQ(count(shared->notices, kOffline), 1u);
    writeArtifact(*window, QStringLiteral("notices-offline-once-dashboard"));
    writeArtifact(*panel, QStringLiteral("notices-offline-once-panel"));
}

TEST_F(ScreenNoticesEndToEnd, WithoutAUsernameNoScreenCallsTheEmptyAccountAnInvalidUsername)
{
    struct Case {
        const char* name;
        bool offline;
        std::string token;
        bool configured; // the token's owner becomes the account
    };
    for (const Case& c : {Case {"offline", true, kToken, false}, Case {"rejected", false, kUnknownToken, false},
             Case {"online", false, kToken, true}}) {
        SCOPED_TRACE(c.name);
        stopScreens();
        secrets = std::make_shared<MemorySecretStore>();
        defaults = std::make_shared<MemoryDefaultsStore>();
        runner = std::make_shared<FakeSyncRunner>();
        offline = c.offline;
        auto settings = octoSettings();
        settings.login.clear();
        saveToken(c.token, "Personal");
        startScreens(settings);

        ASSERT_TRUE(model->lastReport());
        EXPECT_EQ(model->snapshot().tier != SnapshotTier::notConfigured, c.configured);
        std::vector<std::string> shown = dashboard->notices().notices();
        for (const auto& line : panel->noticeLines())
            shown.push_back(line.toStdString());
        shown.insert(shown.end(), model->snapshot().notices.begin(), model->snapshot().notices.end());
        const auto shared = SharedSnapshot::read();
        ASSERT_TRUE(shared);
        shown.insert(shown.end(), shared->notices.begin(), shared->notices.end());
        EXPECT_EQ(count(shown, kInvalidUsername), 0u);
        if (c.offline) {
            EXPECT_EQ(count(dashboard->notices().notices(), kOffline), 1u); // the token's own failure still shows
        }
        if (!c.configured) {
            EXPECT_TRUE(dashboard->emptyState().isVisible());
        }
        writeArtifact(*window, QStringLiteral("notices-no-username-%1").arg(QLatin1String(c.name)));
    }
}
