/*
 * Checks what the model reads at its start, what it saves and signals when something changes, and
 * the texts it derives from its tokens, its reports and the cache. Values are put into the fake
 * defaults, the keyring or the cache; then the model is started or told to rebuild, and its
 * getters, signals and stores are compared. Some tests use a defaults file on disk instead, where
 * writes are finished in the background and the end of the model has to bring them to the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <QSignalSpy>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app-tests/AppModelFixture.h"
#include "cache/MeasurementCache.h"
#include "platform/FileDefaultsStore.h"
#include "snapshot/SharedSnapshot.h"
#include "support/TestValues.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// Only the id and the two times vary between records; without a merge time the pull request counts
// as not merged.
PullRequestRecord record(const std::string& id, Instant created, std::optional<Instant> merged = std::nullopt)
{
    return {id, 1, "Title " + id, "octo/repo", "https://github.com/octo/repo/pull/1", false, created, merged};
}

} // namespace

TEST_F(AppModelTest, AFirstLaunchStartsFromDefaultsWithoutSyncing)
{
    auto& m = start();
    EXPECT_EQ(m.settings().login, "");
    // Compared with a fresh settings object and not with a fixed metric, so the test holds
    // whatever the default is.
    EXPECT_EQ(m.settings().metric, DashboardSettings().metric);
    EXPECT_TRUE(m.tokens().empty());
    EXPECT_FALSE(m.allowsClassicTokens());
    EXPECT_EQ(m.parkedGoal(), (Goal {Metric::prsMerged, 3}));
    EXPECT_TRUE(m.hasCache());
    EXPECT_TRUE(m.startupProblems().empty());
    EXPECT_EQ(m.snapshot().tier, SnapshotTier::notConfigured);
    // The first poll pass ran: nothing to sync, so it only sleeps the usual interval.
    EXPECT_EQ(runner->started(), 0);
    EXPECT_FALSE(m.lastAttempt());
    EXPECT_EQ(scheduler->scheduled, std::vector<Seconds> {Seconds {900}});
    // Starting up only reads: defaults are not written back until something changes.
    EXPECT_EQ(defaults->writes, 0);
}

TEST_F(AppModelTest, StoredValuesAreReadAndUndecodableOnesFallBackToDefaults)
{
    struct Case {
        Json parkedGoal;
        Goal expected;
    };
    // "commits" is no metric the model can decode, so the goal falls back as a whole: the target
    // becomes 3 and the stored 2 is not carried over.
    const std::vector<Case> cases {
        {Goal {Metric::prsOpened, 7}.toJson(), Goal {Metric::prsOpened, 7}},
        {Json {{"metric", "commits"}, {"target", 2}}, Goal {Metric::prsMerged, 3}},
        {Json("not a goal"), Goal {Metric::prsMerged, 3}},
    };
    for (const auto& c : cases) {
        defaults->values = Json::object();
        defaults->values[AppModel::kParkedGoalKey] = c.parkedGoal;
        // Readable values stand beside the goal, to show that one bad value does not take the
        // others with it.
        defaults->values[AppModel::kClassicTokensKey] = true;
        storeSettings(octoSettings());
        auto& m = start();
        EXPECT_EQ(m.parkedGoal(), c.expected) << c.parkedGoal.dump();
        EXPECT_TRUE(m.allowsClassicTokens());
        EXPECT_EQ(m.settings(), octoSettings());
        // Each row needs a model of its own, as stored values are read when a model is built.
        model.reset();
    }
}

TEST_F(AppModelTest, UndecodableSettingsAreSetAsideBeforeTheFirstSave)
{
    // Well-formed JSON with an unknown metric: the text parses, but decoding fails, and the good
    // login is not picked out of it.
    const std::string unreadable = R"({"login":"octo","metric":"commits"})";
    defaults->values[AppModel::kSettingsKey] = unreadable;
    defaults->values[AppModel::kSettingsSetAsideKey] = Json::array({Json {{"text", "from an earlier run"}}});
    auto& m = start();
    EXPECT_EQ(m.settings().login, "");
    ASSERT_EQ(m.startupProblems().size(), 1u);
    EXPECT_NE(m.startupProblems()[0].find("could not be read"), std::string::npos);
    EXPECT_NE(m.startupProblems()[0].find("commits"), std::string::npos);
    // Nothing is written while nothing changes: the text stays where it was.
    EXPECT_EQ(defaults->values[AppModel::kSettingsKey], unreadable);

    auto changed = m.settings();
    changed.chartStyle = ChartStyle::line;
    m.setSettings(changed);
    // The first save does both: it adds the old text to the end of the list and then stores the
    // new settings under the usual key. Without the first part the user's unreadable text would be
    // lost for good.
    const auto aside = defaults->values[AppModel::kSettingsSetAsideKey];
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[0]["text"], "from an earlier run");
    EXPECT_EQ(aside[1]["text"], unreadable);
    EXPECT_NE(aside[1]["error"].get<std::string>().find("commits"), std::string::npos);
    // The test never moves the fake clock, so the time stored with the entry can be compared
    // exactly.
    EXPECT_EQ(aside[1]["at"], iso8601Text(clock.now()));
    EXPECT_EQ(DashboardSettings::decode(defaults->values[AppModel::kSettingsKey].get<std::string>()), changed);

    // Set aside once: later saves leave the list alone, and the notice stays for this run.
    changed.chartStyle = ChartStyle::columns;
    m.setSettings(changed);
    EXPECT_EQ(defaults->values[AppModel::kSettingsSetAsideKey].size(), 2u);
    EXPECT_EQ(m.startupProblems().size(), 1u);
}

TEST_F(AppModelTest, SetAsideSettingsKeepTheLatestFewEachWithinItsBound)
{
    constexpr std::size_t bound = AppModel::kSetAsideTextBytes;
    // Seven earlier entries, the last one's text past the bound and ending in a character of two bytes.
    Json earlier = Json::array();
    for (int i = 0; i < 6; ++i)
        earlier.push_back(Json {{"text", "run " + std::to_string(i)}, {"error", "e"}, {"at", "t"}});
    // The text is bound + 5 bytes long: bound - 1 letters, a character of two bytes and "tail". A
    // cut at exactly the bound would split that character and leave invalid UTF-8.
    const std::string large = std::string(bound - 1, 'x') + "\xC3\xA9" + "tail";
    earlier.push_back(Json {{"text", large}, {"error", "e"}, {"at", "t"}});
    // The cut therefore falls one byte earlier, at bound - 1, and textBytes keeps the full length
    // of bound + 5. Entries within the bound do not get that field.
    const Json cut {{"text", std::string(bound - 1, 'x')}, {"textBytes", large.size()}, {"error", "e"}, {"at", "t"}};

    // Run twice, because the list has to be bounded even when the settings are readable and
    // nothing new is added to it.
    for (const bool unreadableNow : {true, false}) {
        SCOPED_TRACE(unreadableNow ? "with settings to set aside" : "the earlier list alone");
        defaults->values = Json::object();
        defaults->values[AppModel::kSettingsSetAsideKey] = earlier;
        if (unreadableNow) {
            defaults->values[AppModel::kSettingsKey] = "not settings";
        } else {
            storeSettings(octoSettings());
        }
        auto& m = start();
        // Bounded as the model starts, before any save: every write of the defaults rewrites the list.
        const auto atStart = defaults->values[AppModel::kSettingsSetAsideKey];
        ASSERT_EQ(atStart.size(), AppModel::kKeptSetAsideSettings);
        // Of the seven entries the latest five stay, which are numbers 2 to 6, so the first one
        // kept is earlier[2] and the last is the shortened one.
        EXPECT_EQ(atStart[0], earlier[2]);
        EXPECT_EQ(atStart[4], cut);
        if (unreadableNow) {
            EXPECT_EQ(defaults->values[AppModel::kSettingsKey], "not settings") << "still where it was";
        }

        auto changed = m.settings();
        changed.chartStyle = ChartStyle::line;
        m.setSettings(changed);

        const auto kept = defaults->values[AppModel::kSettingsSetAsideKey];
        ASSERT_EQ(kept.size(), AppModel::kKeptSetAsideSettings);
        // A newly set aside text takes one of the five places and leaves four for older entries.
        // The loop then expects earlier[3] to earlier[5], followed by the cut entry. With readable
        // settings five stay, from earlier[2] on.
        const std::size_t older = unreadableNow ? 4 : 5;
        for (std::size_t i = 0; i + 1 < older; ++i)
            EXPECT_EQ(kept[i], earlier[7 - older + i]);
        EXPECT_EQ(kept[older - 1], cut);
        if (unreadableNow) {
            EXPECT_EQ(kept[4]["text"], "not settings");
        }
        // Lets go of the model before the next turn swaps the stored values under it.
        model.reset();
    }
}

TEST_F(AppModelTest, ALongSetAsideListInTheFileIsBoundedAtTheStartSoNoWriteCarriesItOn)
{
    // A list an older run left without bound, beside readable settings.
    const auto file = *FileDefaultsStore::standardPath();
    Json earlier = Json::array();
    for (int i = 0; i < 20000; ++i)
        earlier.push_back(Json {{"text", "run " + std::to_string(i)}, {"error", "e"}, {"at", "t"}});
    {
        // The inner scope ends this store before the size is read and before the model's own store
        // opens the same file.
        FileDefaultsStore store(file);
        ASSERT_TRUE(store.setValue(AppModel::kSettingsSetAsideKey, earlier));
        ASSERT_TRUE(store.setValue(AppModel::kSettingsKey, octoSettings().encoded()));
    }
    // Makes sure the starting point is large: 20,000 short entries exceed 500,000 bytes, while
    // five of them and the settings stay below 4,096.
    ASSERT_GT(std::filesystem::file_size(file), 500'000U);

    auto withFile = services();
    withFile.defaults = std::make_shared<FileDefaultsStore>(file);
    // Built by hand, since start() would use the fake defaults and not the file.
    model = std::make_unique<AppModel>(withFile);
    settle();
    EXPECT_LT(std::filesystem::file_size(file), 4096U) << "bounded before any save";
    // A write that is not a settings save carries only the bounded list.
    model->setParkedGoal(Goal {Metric::prsOpened, 4});
    // withFile still holds the store, so it is the end of the model that must bring the last write
    // to disk before the file is read again.
    model.reset();

    const FileDefaultsStore reread(file);
    EXPECT_LT(std::filesystem::file_size(file), 4096U);
    const auto kept = reread.value(AppModel::kSettingsSetAsideKey);
    ASSERT_TRUE(kept);
    // Whole entries are compared, in their old order: "run 19995" to "run 19999".
    EXPECT_EQ(*kept, Json(std::vector<Json>(earlier.end() - 5, earlier.end())));
    EXPECT_EQ(reread.value(AppModel::kSettingsKey), Json(octoSettings().encoded()));
    EXPECT_EQ(reread.value(AppModel::kParkedGoalKey), (Goal {Metric::prsOpened, 4}).toJson());
}

TEST_F(AppModelTest, SettingsWrittenInTheBackgroundReachTheFileByTheModelsEndAndAFailureShows)
{
    const auto file = *FileDefaultsStore::standardPath();
    auto store = std::make_shared<FileDefaultsStore>(file);
    ASSERT_TRUE(store->setValue(AppModel::kSettingsKey, octoSettings().encoded()));
    auto withFile = services();
    withFile.defaults = store;
    model = std::make_unique<AppModel>(withFile);
    settle();
    auto changed = model->settings();
    // Three saves follow each other without a wait. The file may skip the ones in between, but it
    // has to end with the last one, line, and not with columns.
    for (const auto style : {ChartStyle::line, ChartStyle::columns, ChartStyle::line}) {
        changed.chartStyle = style;
        model->setSettings(changed);
    }
    // The store lives on in this test, so waiting for its writes cannot be left to its destructor.
    model.reset();
    EXPECT_EQ(
        DashboardSettings::decode(FileDefaultsStore(file).value(AppModel::kSettingsKey)->get<std::string>()), changed)
        << "the last write, on disk once the model is gone";

    // A write that fails on the store's own thread reaches the start-up problems without any other change.
    model = std::make_unique<AppModel>(withFile);
    settle();
    // Puts a plain file where the folder was, so the store can neither write its file nor create
    // the folder again. The temporary stream closes at the end of its statement, before the next
    // save.
    std::filesystem::remove_all(file.parent_path());
    std::ofstream(file.parent_path()) << "a file where the folder belongs";
    changed.chartStyle = ChartStyle::columns;
    model->setSettings(changed);
    // The failure comes from another thread, and the model learns of it through the event loop, so
    // the text cannot be expected right after setSettings.
    EXPECT_TRUE(processEventsUntil([&] {
        const auto& problems = model->startupProblems();
        return std::any_of(problems.begin(), problems.end(),
            [](const std::string& p) { return p.find("could not be saved") != std::string::npos; });
    }));
    model.reset();
}

TEST_F(AppModelTest, TheSettingsObserverSavesRebuildsAndRefreshesOnlyWhatChanged)
{
    storeSettings(octoSettings());
    auto& m = start();
    ASSERT_EQ(runner->started(), 1); // the launch's poll pass
    QSignalSpy settingsSpy(&m, &AppModel::settingsChanged);
    QSignalSpy snapshotSpy(&m, &AppModel::snapshotChanged);
    QSignalSpy reportSpy(&m, &AppModel::lastReportChanged);
    // Taken after the launch, so that only writes caused by the changes below are counted.
    const int writes = defaults->writes;

    // Setting equal settings is no change: no signal, no rebuild and no write.
    m.setSettings(m.settings());
    QCoreApplication::processEvents();
    EXPECT_EQ(settingsSpy.count(), 0);
    EXPECT_EQ(snapshotSpy.count(), 0);
    EXPECT_EQ(defaults->writes, writes);

    // Only the chart style: saved and rebuilt from the cache, no sync.
    auto settings = m.settings();
    settings.chartStyle = ChartStyle::line;
    m.setSettings(settings);
    settle();
    EXPECT_EQ(settingsSpy.count(), 1);
    EXPECT_EQ(snapshotSpy.count(), 1);
    EXPECT_EQ(m.snapshot().chartStyle, ChartStyle::line);
    EXPECT_EQ(DashboardSettings::decode(defaults->values[AppModel::kSettingsKey].get<std::string>()), settings);
    EXPECT_EQ(runner->started(), 1);
    ASSERT_TRUE(m.lastReport());

    // The zone: a refresh, the report kept.
    settings.timeZoneID = "Europe/Berlin";
    m.setSettings(settings);
    settle();
    EXPECT_EQ(runner->started(), 2);
    EXPECT_EQ(reportSpy.count(), 0);

    // The username, even only its letter case: the report goes and a refresh follows.
    settings.login = "Octo";
    m.setSettings(settings);
    // Checked before the event loop turns: the old report goes inside setSettings, not when the
    // new sync ends, so it is never shown beside the new username.
    EXPECT_FALSE(m.lastReport());
    settle();
    EXPECT_EQ(runner->started(), 3);
    EXPECT_EQ(runner->requests().back().login(), "Octo");
}

TEST_F(AppModelTest, TheAccountIsTheFirstSavedOwnerElseTheUsername)
{
    DashboardSettings settings = octoSettings();
    settings.login = "";
    storeSettings(settings);
    // Saved without an owner, so it cannot name the account, and the empty username is all that is
    // left.
    saveToken("github_pat_a", "A");
    auto& m = start();
    EXPECT_EQ(m.account(), "");
    EXPECT_FALSE(m.hasConfirmedOwner());
    model.reset();

    // The first token still has no owner, so the search goes past it to this one. Its owner also
    // wins over the username "octo", which is set below.
    saveToken("github_pat_b", "B", "Mona");
    settings.login = "octo";
    storeSettings(settings);
    auto& again = start();
    EXPECT_EQ(again.account(), "Mona");
    EXPECT_TRUE(again.hasConfirmedOwner());
}

TEST_F(AppModelTest, OnlyAReportAboutTheMeasuredAccountIsCurrent)
{
    storeSettings(octoSettings());
    auto& m = start();
    // Logins are compared without regard to letter case: a report about "OCTO" is current for
    // "octo", one about "mona" is not.
    for (const auto& [login, current] : std::vector<std::pair<std::string, bool>> {{"OCTO", true}, {"mona", false}}) {
        SyncReport report;
        report.login = login;
        runner->enqueue(report);
        m.refresh();
        settle();
        EXPECT_EQ(m.currentReport().has_value(), current) << login;
    }
}

TEST_F(AppModelTest, TokenStatesDecideUsabilitySummaryAndSourcePhrase)
{
    storeSettings(octoSettings());
    const auto fine = saveToken("github_pat_fine", "Fine", "octo");
    const auto classic = saveToken("ghp_classic", "Classic", "octo");
    const auto other = saveToken("github_pat_other", "Other", "mona");
    auto& m = start();
    EXPECT_TRUE(m.tokenUsable());
    // Three tokens are saved but two count, as the third belongs to another account than the one
    // measured.
    EXPECT_EQ(m.connectionSummary(), "Fine-grained + classic tokens (2)");
    EXPECT_EQ(m.tokenSourcePhrase(), "your tokens");
    EXPECT_EQ(m.tokenState(m.tokens()[2]), TokenState::otherOwner("mona"));

    // GitHub rejects the fine-grained one: only the classic token counts now.
    SyncReport report;
    report.login = "octo";
    report.checkedTokenIDs = {fine, classic, other};
    report.tokenErrors.emplace(fine, GitHubError::unauthorized());
    report.tokenOwners = {{classic, "octo"}, {other, "mona"}};
    report.verifiedTokenIDs = {classic};
    report.tokenErrors.emplace(other, GitHubError::tokenOwnerMismatch("octo", "mona"));
    report.tokenVerified = true;
    runner->enqueue(report);
    m.refresh();
    settle();
    EXPECT_EQ(m.tokenState(m.tokens()[0]), TokenState::rejected());
    EXPECT_EQ(m.connectionSummary(), "Classic tokens (1)");
    EXPECT_EQ(m.tokenSourcePhrase(), "your classic tokens");
}

TEST_F(AppModelTest, WithoutCountingTokensTheSourceIsTheFineGrainedPhrase)
{
    storeSettings(octoSettings());
    // The only token has no confirmed owner, so it does not count yet. With nothing to count, the
    // phrase falls back to fine-grained tokens even though this one is classic.
    saveToken("ghp_classic", "Classic");
    auto& m = start();
    EXPECT_FALSE(m.tokenUsable());
    EXPECT_EQ(m.tokenSourcePhrase(), "your fine-grained tokens");
    EXPECT_EQ(m.connectionSummary(), "Checking tokens\u2026");
}

TEST_F(AppModelTest, MenuBarTextsFollowTheSnapshot)
{
    storeSettings(octoSettings());
    auto& m = start();
    // Not synced yet: no count.
    EXPECT_EQ(m.menuBarTitle(), "\u2013");
    EXPECT_EQ(m.menuBarHelp(), "Contributions: no data yet");

    const Instant now = clock.now();
    cache->reset("octo");
    // A day with a count of 0 is known data and shows as "0"; the dash above stands for having no
    // data at all.
    cache->replaceCalendar({{CalendarDay::containing(now, TimeZone::utc()), 0}}, CalendarSource::graphQL, now);
    m.rebuildSnapshot();
    EXPECT_EQ(m.menuBarTitle(), "0");
    EXPECT_EQ(m.menuBarHelp(), "Today so far: 0 contributions");

    // A quota: count over target, and the menu-bar metric is the goal's.
    const auto fine = saveToken("github_pat_fine", "Fine", "octo");
    (void)fine;
    // The goal and the token are stored behind the model's back, so a new model has to be started
    // to read them.
    model.reset();
    auto settings = octoSettings();
    settings.goal = Goal {Metric::prsMerged, 3};
    storeSettings(settings);
    auto& withGoal = start();
    // Goes to the cache the new model opened, in the same file that was reset for "octo" above.
    // Two merges, 3600 and 1800 seconds ago, against a target of 3 give "2/3".
    cache->replacePullRequests({record("a", now - Seconds {7200}, now - Seconds {3600}),
                                   record("b", now - Seconds {7200}, now - Seconds {1800})},
        now - Seconds {86400 * 30.0}, false, {}, now);
    withGoal.rebuildSnapshot();
    ASSERT_TRUE(withGoal.snapshot().quota);
    EXPECT_EQ(withGoal.menuBarTitle(), "2/3");
    EXPECT_EQ(withGoal.menuBarHelp(), withGoal.snapshot().quota->headline);
    EXPECT_EQ(withGoal.menuBarMetric(), Metric::prsMerged);
}

TEST_F(AppModelTest, RefreshTitleFollowsTheGateAndTheStage)
{
    storeSettings(octoSettings());
    auto& m = start();
    EXPECT_EQ(m.refreshTitle(), "Refresh Now");
    std::vector<std::string> titles;
    runner->enqueue([](const SyncRequest& request, const SyncRunner::ProgressHandler& progress, std::stop_token) {
        progress({SyncStage::checkingTokens, false});
        progress({SyncStage::loadingOlderPullRequests, false});
        return FakeSyncRunner::reportFor(request);
    });
    // Both signals write to one list, so the titles appear in the order in which the gate and the
    // stage changed.
    QObject::connect(&m, &AppModel::syncStageChanged, [&] { titles.push_back(m.refreshTitle()); });
    QObject::connect(&m, &AppModel::gateChanged, [&] { titles.push_back(m.refreshTitle()); });
    m.refresh();
    settle();
    EXPECT_EQ(titles,
        (std::vector<std::string> {"Refreshing\u2026", "Checking tokens\u2026", "Loading older PRs\u2026",
            "Refreshing\u2026", "Refresh Now"}));
    EXPECT_FALSE(m.syncStage());
}

TEST_F(AppModelTest, PullRequestsOfADayNeedAPullRequestMetricAndTheAccountsCache)
{
    auto settings = octoSettings();
    settings.metric = Metric::prsMerged;
    storeSettings(settings);
    saveToken("github_pat_fine", "Fine", "octo");
    auto& m = start();
    const Instant now = clock.now();
    const auto today = CalendarDay::containing(now, TimeZone::utc());
    cache->reset("octo");
    cache->replacePullRequests(
        {record("a", now - Seconds {7200}, now - Seconds {60})}, now - Seconds {86400.0}, false, {}, now);
    m.rebuildSnapshot();
    // Records and the list for a day both come from the rebuild: writing to the cache alone does
    // not change what the model shows.
    EXPECT_EQ(m.records().size(), 1u);
    ASSERT_EQ(m.pullRequests(today).size(), 1u);

    settings.metric = Metric::contributions;
    m.setSettings(settings);
    // No rebuild is asked for here: changing the metric is enough to empty the list for the day.
    EXPECT_TRUE(m.pullRequests(today).empty());

    // The cache holds another account's data: nothing of it is shown.
    settings.metric = Metric::prsMerged;
    m.setSettings(settings);
    // Resetting to another login makes the data foreign, although the record is as recent as the
    // one before and would fit the metric and the day.
    cache->reset("mona");
    cache->replacePullRequests(
        {record("m", now - Seconds {7200}, now - Seconds {60})}, now - Seconds {86400.0}, false, {}, now);
    m.rebuildSnapshot();
    EXPECT_TRUE(m.records().empty());
    EXPECT_TRUE(m.pullRequests(today).empty());
}

TEST_F(AppModelTest, ACacheThatCannotBeOpenedLeavesAModelThatNeverSyncs)
{
    // Has to be set before start(), as services() copies the function. The exception is caught by
    // the model, and its text ends up in the start-up error.
    cachePath = []() -> std::filesystem::path { throw std::runtime_error("no data folder"); };
    storeSettings(octoSettings());
    auto& m = start();
    EXPECT_FALSE(m.hasCache());
    EXPECT_EQ(m.startupError(), "The local cache could not be opened: no data folder");
    EXPECT_EQ(m.startupProblems(), std::vector<std::string> {*m.startupError()});
    EXPECT_EQ(m.snapshot(), DashboardSnapshot::placeholder());
    bool done = false;
    m.refresh([&] { done = true; });
    // The completion runs within the call even though no sync can start, so a caller that waits
    // for it is not left hanging.
    EXPECT_TRUE(done);
    EXPECT_EQ(runner->started(), 0);
    EXPECT_FALSE(m.lastAttempt());
    // Every pass of the poll loop only sleeps.
    ASSERT_TRUE(scheduler->fire());
    // The start asked for one wait and the pass just fired for another: the loop keeps going
    // without a cache.
    EXPECT_EQ(scheduler->scheduled.size(), 2u);
}

TEST_F(AppModelTest, ACacheReadFailureLastsUntilTheCacheReadsAgain)
{
    storeSettings(octoSettings());
    auto& m = start();
    cache->reset("octo");
    const auto file = xdg.data() / "Veskograph" / "cache.sqlite";
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        // The row stays valid JSON, but the login is a number, so the query works and it is the
        // decoding of the sync state that fails.
        db.exec("UPDATE sync_state SET json = '{\"login\": 5}'");
    }
    const auto before = m.snapshot();
    m.rebuildSnapshot();
    ASSERT_TRUE(m.startupError());
    EXPECT_EQ(m.startupError()->rfind("Could not read the local cache: ", 0), 0u);
    // A failed read leaves the last good snapshot in place and does not fall back to the
    // placeholder.
    EXPECT_EQ(m.snapshot(), before);

    // Writes a readable sync state over the damaged one. The error goes with the next rebuild that
    // succeeds, not with the reset itself.
    cache->reset("octo");
    m.rebuildSnapshot();
    EXPECT_FALSE(m.startupError());
    EXPECT_TRUE(m.startupProblems().empty());
}

TEST_F(AppModelTest, TheMainWindowOpensThroughTheStoredActionAndFromANotification)
{
    auto& m = start();
    QSignalSpy activation(&m, &AppModel::applicationActivationRequested);
    // No action has been stored yet: the application is still asked to come forward, but no window
    // can be opened.
    m.showMainWindow();
    EXPECT_EQ(activation.count(), 1);

    std::vector<std::string> opened;
    QSignalSpy actionSpy(&m, &AppModel::openWindowActionChanged);
    m.setOpenWindowAction([&](const std::string& id) { opened.push_back(id); });
    // The second action replaces the first. Both add to the same list, so the single entry after
    // the click shows that only one of them ran. Function objects cannot be compared, hence a
    // change signal for each call.
    m.setOpenWindowAction([&](const std::string& id) { opened.push_back(id); });
    EXPECT_EQ(actionSpy.count(), 2);
    notifications->click("2024-03-05|prsMerged|3|");
    EXPECT_EQ(opened, std::vector<std::string> {"veskograph"});
    EXPECT_EQ(activation.count(), 2);
}

TEST_F(AppModelTest, FlagsAndTheParkedGoalAreStoredOnEveryWriteAndNotifyOnlyOnChange)
{
    auto& m = start();
    QSignalSpy goalSpy(&m, &AppModel::parkedGoalChanged);
    QSignalSpy classicSpy(&m, &AppModel::allowsClassicTokensChanged);
    // These equal the values already in force: they are written to the defaults, which held
    // neither key before, but nobody is notified.
    m.setParkedGoal(Goal {Metric::prsMerged, 3});
    m.setAllowsClassicTokens(false);
    EXPECT_EQ(goalSpy.count(), 0);
    EXPECT_EQ(classicSpy.count(), 0);
    EXPECT_EQ(defaults->values[AppModel::kParkedGoalKey], (Goal {Metric::prsMerged, 3}).toJson());
    EXPECT_EQ(defaults->values[AppModel::kClassicTokensKey], false);
    m.setParkedGoal(Goal {Metric::prsOpened, 5});
    m.setAllowsClassicTokens(true);
    EXPECT_EQ(goalSpy.count(), 1);
    EXPECT_EQ(classicSpy.count(), 1);
    EXPECT_EQ(defaults->values[AppModel::kParkedGoalKey], (Goal {Metric::prsOpened, 5}).toJson());
}
