/*
 * Drives the operations a user starts on the model: adding and removing tokens, saving and
 * applying configurations, and removing all data. Most tests fill the fake stores, start the
 * model, take the number of syncs so far as a baseline and then compare the model, the stores and
 * that number after each operation. The removal tests put journaling wrappers between the model
 * and the fakes, so the order of the steps can be read back along with what was still on disk at
 * each one.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <filesystem>
#include <fstream>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app-tests/AppModelFixture.h"
#include "cache/MeasurementCache.h"
#include "snapshot/SharedSnapshot.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

using Case = TokenAddOutcome::Case;

// Checks the shape only: 36 characters, hyphens at 8, 13, 18 and 23, digits or A to F elsewhere. A
// lower-case letter fails; the version digits are not looked at.
bool isUpperCaseUUID(const std::string& id)
{
    if (id.size() != 36)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace

// Tokens.

TEST_F(AppModelTest, AddingATokenTrimsItChoosesALabelAndRefreshes)
{
    struct Row {
        std::string value, label;
        std::vector<std::string> saved; // values saved before
        Case expected;
        std::string storedLabel;
    };
    // An empty label is filled in from the number of saved tokens: "Personal" with none, "Token 3"
    // with two. Values lose spaces, tabs and line feeds at both ends, and the duplicate check
    // compares the trimmed value. Labels lose spaces and tabs but keep a line feed, so "Work\n" is
    // stored as typed.
    const std::vector<Row> rows {
        {" github_pat_new\n", "", {}, Case::added, "Personal"},
        {"github_pat_new", "", {"github_pat_a", "github_pat_b"}, Case::added, "Token 3"},
        {"github_pat_new", "  Work \t", {}, Case::added, "Work"},
        {"github_pat_new", "Work\n", {}, Case::added, "Work\n"},
        {"github_pat_same", "", {"github_pat_same"}, Case::alreadySaved, ""},
        {"\tgithub_pat_same ", "", {"github_pat_same"}, Case::alreadySaved, ""},
        {"ghp_classic", "", {"ghp_classic"}, Case::classicNotAllowed, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value + "|" + row.label);
        // Both stores are replaced before anything is saved, because the helpers and services()
        // use whatever these pointers hold at that moment.
        defaults = std::make_shared<MemoryDefaultsStore>();
        secrets = std::make_shared<MemorySecretStore>();
        storeSettings(octoSettings());
        for (const auto& value : row.saved)
            saveToken(value, "Saved");
        auto& m = start();
        // The runner is shared by all rows and start() has just synced, so only the difference
        // from this count says what addToken did.
        const int syncs = runner->started();
        const auto outcome = m.addToken(row.value, row.label);
        EXPECT_EQ(outcome.kind, row.expected);
        settle();
        if (row.expected == Case::added) {
            ASSERT_EQ(m.tokens().size(), row.saved.size() + 1);
            EXPECT_EQ(m.tokens().back().label, row.storedLabel);
            EXPECT_TRUE(isUpperCaseUUID(m.tokens().back().id));
            // The keyring item is filed under the token's id and holds the trimmed value, also for
            // the first row, where the input had a space and a line feed around it.
            EXPECT_EQ(secrets->items.at({TokenStore::service, m.tokens().back().id}), "github_pat_new");
            EXPECT_EQ(runner->started(), syncs + 1);
        } else {
            EXPECT_EQ(m.tokens().size(), row.saved.size());
            EXPECT_EQ(runner->started(), syncs);
        }
        // Ends this model before the next row builds one, as start() would otherwise create the
        // new model on the same cache file while the old one still lives.
        model.reset();
    }
}

TEST_F(AppModelTest, AddingATokenThatIsEmptyOrRefusedSavesNothingAndSaysWhy)
{
    storeSettings(octoSettings());
    auto& m = start();
    // Nothing is left after trimming, so the answer comes without asking the keyring, which the
    // count of 0 below confirms.
    EXPECT_EQ(m.addToken(" \n\t ", "Blank"), (TokenAddOutcome {Case::notSaved, "The token is empty."}));
    EXPECT_EQ(secrets->addCalls, 0);

    // Classic values need the opt-in.
    m.setAllowsClassicTokens(true);
    EXPECT_EQ(m.addToken("ghp_classic", "").kind, Case::added);
    EXPECT_EQ(m.tokens().back().kind, AccessToken::Kind::classic);

    // The keyring refuses: its reason reaches the caller.
    secrets->addFails = SecretStore::Status::unavailable;
    const auto refused = m.addToken("github_pat_new", "");
    EXPECT_EQ(refused, (TokenAddOutcome {Case::notSaved, "refused"}));
    // Still the classic token from above: a value the keyring did not take leaves no entry in the
    // list.
    EXPECT_EQ(m.tokens().size(), 1u);
}

TEST_F(AppModelTest, AValueWhoseKeyringItemCannotBeReadIsNoDuplicate)
{
    storeSettings(octoSettings());
    const auto lost = saveToken("github_pat_same", "Lost");
    // The list entry stays in the defaults while its secret is gone, so there is no value to
    // compare the new one with. Both entries are then kept.
    secrets->items.erase({TokenStore::service, lost});
    auto& m = start();
    EXPECT_EQ(m.addToken("github_pat_same", "").kind, Case::added);
    EXPECT_EQ(m.tokens().size(), 2u);
}

TEST_F(AppModelTest, RemovingATokenTheKeyringRefusesKeepsItAndSaysSoUntilARemovalWorks)
{
    storeSettings(octoSettings());
    const auto first = saveToken("github_pat_first", "First", "octo");
    saveToken("github_pat_second", "Second", "octo");
    auto& m = start();
    const int syncs = runner->started();
    // The fault lasts until it is reset below, so the same call is tried once against a refusing
    // keyring and once against a working one.
    secrets->removeFails = SecretStore::Status::failed;
    m.removeToken(first);
    settle();
    const std::string problem = "The keyring refused to delete the token (service org.veskograph.Veskograph."
                                "github-token). It is still saved; try removing it again.";
    EXPECT_EQ(m.keychainProblem(), problem);
    EXPECT_EQ(m.tokens().size(), 2u);
    const auto& notices = m.snapshot().notices;
    EXPECT_NE(std::find(notices.begin(), notices.end(), problem), notices.end());
    // The token list is as before, so there is nothing new to measure. The removal that works
    // further down does start a sync.
    EXPECT_EQ(runner->started(), syncs);
    ASSERT_TRUE(m.lastReport());

    secrets->removeFails.reset();
    m.removeToken(first);
    settle();
    // The problem text belongs to the last attempt and goes away with the removal that succeeds.
    EXPECT_FALSE(m.keychainProblem());
    ASSERT_EQ(m.tokens().size(), 1u);
    EXPECT_EQ(m.tokens()[0].label, "Second");
    EXPECT_FALSE(secrets->items.contains({TokenStore::service, first}));
    EXPECT_EQ(runner->started(), syncs + 1);
}

// Saved configurations.

TEST_F(AppModelTest, SavingAndApplyingConfigurationsCopiesTheDashboardFieldsOnly)
{
    auto settings = octoSettings();
    settings.metric = Metric::prsMerged;
    settings.goal = Goal {Metric::prsMerged, 4};
    storeSettings(settings);
    auto& m = start();
    const int syncs = runner->started();

    m.saveConfiguration("Merged");
    ASSERT_EQ(m.settings().savedConfigurations.size(), 1u);
    const auto merged = m.settings().savedConfigurations[0];
    EXPECT_TRUE(isUpperCaseUUID(merged.id()));
    EXPECT_EQ(merged.name, "Merged");
    EXPECT_EQ(m.settings().configurationID, merged.id());
    // Saving a configuration is itself a settings change, so the stored text must already match
    // what the model holds in memory.
    EXPECT_EQ(DashboardSettings::decode(defaults->values[AppModel::kSettingsKey].get<std::string>()), m.settings());

    // A second one without goal; applying it parks the goal, applying the first leaves the parked goal alone.
    settings = m.settings();
    settings.metric = Metric::contributions;
    settings.goal.reset();
    settings.chartStyle = ChartStyle::line;
    m.setSettings(settings);
    m.saveConfiguration("Calendar");
    const auto calendar = m.settings().savedConfigurations[1];
    m.applyConfiguration(merged.id());
    EXPECT_EQ(m.settings().goal, (Goal {Metric::prsMerged, 4}));
    // The grid style was in force when "Merged" was saved; the change to line came later and
    // belongs to "Calendar".
    EXPECT_EQ(m.settings().chartStyle, ChartStyle::grid);
    // No goal was in force when "Merged" was applied, as it had been reset above, so nothing was
    // parked and the default target of 3 is still there.
    EXPECT_EQ(m.parkedGoal(), (Goal {Metric::prsMerged, 3}));
    settings = m.settings();
    settings.login = settings.login; // unchanged
    // Density is not among the fields a configuration carries, so it has to stay compact when
    // "Calendar" is applied next.
    settings.density = Density::compact;
    m.setSettings(settings);
    m.applyConfiguration(calendar.id());
    EXPECT_EQ(m.settings().metric, Metric::contributions);
    EXPECT_FALSE(m.settings().goal);
    // Now a goal was in force and the applied configuration has none: the goal with target 4 moves
    // to the parked place and replaces the 3.
    EXPECT_EQ(m.parkedGoal(), (Goal {Metric::prsMerged, 4}));
    EXPECT_EQ(m.settings().density, Density::compact);
    EXPECT_EQ(m.settings().login, "octo");
    EXPECT_EQ(m.settings().configurationID, calendar.id());

    // None of this touched the username or the zone: no sync.
    settle();
    EXPECT_EQ(runner->started(), syncs);

    // An id that matches no configuration is ignored by all three calls, and the settings do not
    // even signal a change.
    QSignalSpy settingsSpy(&m, &AppModel::settingsChanged);
    m.applyConfiguration("no such id");
    m.renameConfiguration("no such id", "x");
    m.deleteConfiguration("no such id");
    EXPECT_EQ(settingsSpy.count(), 0);
}

TEST_F(AppModelTest, UpdatingRenamingAndDeletingWorkInPlace)
{
    storeSettings(octoSettings());
    auto& m = start();
    QSignalSpy settingsSpy(&m, &AppModel::settingsChanged);
    m.updateConfiguration();
    EXPECT_EQ(settingsSpy.count(), 0) << "no current configuration";

    m.saveConfiguration("First");
    // Saving makes the new configuration the current one, so the edit below counts against
    // "Second" and updateConfiguration writes there. "First" keeps its 90 days.
    m.saveConfiguration("Second");
    const auto first = m.settings().savedConfigurations[0].id();
    const auto second = m.settings().savedConfigurations[1].id();
    auto settings = m.settings();
    settings.rangeDays = 365;
    m.setSettings(settings);
    EXPECT_TRUE(m.settings().configurationIsEdited());
    m.updateConfiguration();
    EXPECT_FALSE(m.settings().configurationIsEdited());
    EXPECT_EQ(m.settings().savedConfigurations[1].id(), second);
    EXPECT_EQ(m.settings().savedConfigurations[1].name, "Second");
    EXPECT_EQ(m.settings().savedConfigurations[1].rangeDays, 365);
    EXPECT_EQ(m.settings().savedConfigurations[0].rangeDays, 90);

    m.renameConfiguration(first, "  Renamed ");
    // The name keeps its spaces, unlike a token's label, which is trimmed.
    EXPECT_EQ(m.settings().savedConfigurations[0].name, "  Renamed ");

    // Deleting a configuration that is not current leaves the selection alone; deleting the
    // current one, as below, clears it.
    m.deleteConfiguration(first);
    EXPECT_EQ(m.settings().configurationID, second);
    m.deleteConfiguration(second);
    EXPECT_FALSE(m.settings().configurationID);
    EXPECT_TRUE(m.settings().savedConfigurations.empty());
}

// Removing all data.

namespace {

// The steps of a removal as the layers see them, each with what the cache and the shared file held then.
struct Journal {
    // Off during start-up, so that what the model does then leaves no steps; the test turns it on
    // just before the removal.
    bool on = false;
    std::vector<std::string> steps;
    // Points at the fixture's pointer and not at the cache itself, because the model fills that
    // pointer only when it opens its cache.
    std::shared_ptr<MeasurementCache>* cache = nullptr;

    void record(const std::string& step)
    {
        if (!on)
            return;
        // A login in the sync state stands for a cache that has not been erased. "keyring cache
        // shared" therefore means that both the cache and the shared file were still there when
        // the keyring was asked.
        const bool full = (*cache)->syncState().login.has_value();
        const bool shared = std::filesystem::exists(*SharedSnapshot::url());
        steps.push_back(step + (full ? " cache" : "") + (shared ? " shared" : ""));
    }
};

// Passes everything on to the fake keyring, so faults set there still work, and notes the moment
// clearing begins. It holds references only: the store and the journal must outlive the model.
class JournalSecretStore final : public SecretStore {
public:
    JournalSecretStore(SecretStore& inner, Journal& journal)
        : inner_(inner)
        , journal_(journal)
    { }
    Result add(std::string_view s, std::string_view a, std::string_view v) override { return inner_.add(s, a, v); }
    Lookup find(std::string_view s, std::string_view a) override { return inner_.find(s, a); }
    Result remove(std::string_view s, std::string_view a) override { return inner_.remove(s, a); }
    Result removeAny(std::string_view service) override
    {
        // Clearing the keyring may take several calls, but it is one step, so only the first is
        // noted. Taking the flag from the journal's switch keeps a call made while the journal is
        // off from using up that one entry.
        if (!recorded_) {
            journal_.record("keyring");
            recorded_ = journal_.on;
        }
        return inner_.removeAny(service);
    }

private:
    SecretStore& inner_;
    Journal& journal_;
    bool recorded_ = false;
};

// Forwards to the fake defaults and notes only the removal of the whole domain; single values
// written or removed on the way leave no step.
class JournalDefaultsStore final : public DefaultsStore {
public:
    JournalDefaultsStore(DefaultsStore& inner, Journal& journal)
        : inner_(inner)
        , journal_(journal)
    { }
    std::optional<Json> value(std::string_view key) const override { return inner_.value(key); }
    Outcome<> setValue(std::string_view key, const Json& value) override { return inner_.setValue(key, value); }
    Outcome<> removeValue(std::string_view key) override { return inner_.removeValue(key); }
    Outcome<> removeDomain() override
    {
        journal_.record("defaults");
        return inner_.removeDomain();
    }
    std::string problem() const override { return inner_.problem(); }

private:
    DefaultsStore& inner_;
    Journal& journal_;
};

class JournalNotificationCenter final : public NotificationCenter {
public:
    JournalNotificationCenter(Journal& journal, const bool& notifierOn)
        : journal_(journal)
        , notifierOn_(notifierOn)
    { }
    void queryAuthorization(AuthorizationHandler handler) override { handler(Authorization::authorized); }
    void requestAuthorization(std::function<void(bool)> handler) override { handler(true); }
    void post(const QString&, const QString&, const QString&) override { }
    // The switch is read at the time of the call, so the entry tells whether the notifier had been
    // turned off before its notifications were removed.
    void removeAll() override { journal_.record(notifierOn_ ? "notifications" : "notifications (switched off)"); }
    bool openSettings() override { return false; }

private:
    Journal& journal_;
    // A reference to the fixture's flag, so a change made after construction is seen here.
    const bool& notifierOn_;
};

class JournalWidgetCenter final : public WidgetCenter {
public:
    explicit JournalWidgetCenter(Journal& journal)
        : journal_(journal)
    { }
    void reloadAllTimelines() override { journal_.record("widgets"); }

private:
    Journal& journal_;
};

// Names the step that is made to fail. The last value breaks two steps in one run, to show that
// their texts add up in the order of the steps.
enum class Failure { none, keyring, cache, loginItem, shared, defaults, cacheAndShared };

struct RemovalJournal : AppModelTest, ::testing::WithParamInterface<Failure> {
    Journal journal;
    bool notifierOn = true;
    std::optional<std::string> loginItemFailure;

    // Does the work of start() with the wrappers in front of the fakes. The tests keep using the
    // fixture's own stores to set faults and to look at what is left.
    AppModel& startJournaled()
    {
        journal.cache = &cache;
        auto services = this->services();
        services.secrets = std::make_shared<JournalSecretStore>(*secrets, journal);
        services.defaults = std::make_shared<JournalDefaultsStore>(*defaults, journal);
        services.notifications = std::make_shared<JournalNotificationCenter>(journal, notifierOn);
        services.widgets = std::make_shared<JournalWidgetCenter>(journal);
        // A returned text is the reason for a failure; an empty optional means it worked.
        services.unregisterLoginItem = [this] {
            journal.record("loginItem");
            return loginItemFailure;
        };
        model = std::make_unique<AppModel>(services);
        // The signal tells only of changes after this point. The flag begins as true to agree with
        // the switch that the test stores before the start.
        QObject::connect(&model->quotaNotifier(), &QuotaNotifier::isOnChanged, [this](bool on) { notifierOn = on; });
        QCoreApplication::processEvents();
        settle();
        return *model;
    }
};

} // namespace

TEST_P(RemovalJournal, StepsRunInOrderAndAFailingStepOnlyAddsItsText)
{
    storeSettings(octoSettings());
    defaults->values[QuotaNotifier::kSwitchKey] = true;
    saveToken("github_pat_first", "First", "octo");
    saveToken("github_pat_second", "Second", "octo");
    auto& m = startJournaled();
    // Puts a login into the cache, and the rebuild then publishes the shared file, so the steps
    // have something to find and to erase.
    cache->reset("octo");
    m.rebuildSnapshot();
    ASSERT_TRUE(std::filesystem::exists(*SharedSnapshot::url()));
    const auto tokens = m.tokens();

    const Failure failure = GetParam();
    if (failure == Failure::keyring)
        secrets->removeAnyFails = SecretStore::Status::failed;
    if (failure == Failure::cache || failure == Failure::cacheAndShared) {
        // A second connection drops a table the erase needs, so the erase fails while the sync
        // state can still be read. The login survives, which is why the later steps go on showing
        // " cache".
        SQLite::Database db((xdg.data() / "Veskograph" / "cache.sqlite").string(), SQLite::OPEN_READWRITE);
        db.exec("DROP TABLE contribution_days");
    }
    if (failure == Failure::loginItem)
        loginItemFailure = "permission denied";
    if (failure == Failure::shared || failure == Failure::cacheAndShared) {
        const auto file = *SharedSnapshot::url();
        // A folder with something in it takes the file's place: deleting it as a single file
        // fails, yet the path still exists, so the journal goes on showing " shared".
        std::filesystem::remove(file);
        std::filesystem::create_directories(file / "in-the-way");
    }
    if (failure == Failure::defaults)
        defaults->failWrites = true;

    journal.on = true;
    std::optional<AppModel::Removal> result;
    m.removeAllData([&](const AppModel::Removal& removal) { result = removal; });
    ASSERT_TRUE(result) << "no sync ran, so removal needs no wait";
    EXPECT_EQ(result->tokens, tokens);

    // Built in the order of the steps, as the problems are compared by position. With the cache
    // and the shared file both failing, the cache text has to come first.
    std::vector<std::string> expectedProblems;
    if (failure == Failure::cache || failure == Failure::cacheAndShared)
        expectedProblems.push_back("The local cache could not be erased: ");
    if (failure == Failure::loginItem)
        expectedProblems.push_back(
            "Veskograph could not be removed from your desktop's startup applications: permission denied");
    if (failure == Failure::shared || failure == Failure::cacheAndShared)
        expectedProblems.push_back("The widget's shared snapshot could not be deleted: ");
    if (failure == Failure::defaults)
        expectedProblems.push_back("writes refused");
    ASSERT_EQ(result->problems.size(), expectedProblems.size());
    // Searching backwards from position 0 can match only at the start. The rest of a text comes
    // from the system or the database and is left open.
    for (std::size_t i = 0; i < expectedProblems.size(); ++i)
        EXPECT_EQ(result->problems[i].rfind(expectedProblems[i], 0), 0u) << result->problems[i];
    // A keyring that refuses adds no problem text; this flag alone reports it.
    EXPECT_EQ(result->keychainCleared, failure != Failure::keyring);

    // Every step ran, in the order of the steps, whatever failed before it.
    const std::string cacheLeft = failure == Failure::cache || failure == Failure::cacheAndShared ? " cache" : "";
    const std::string sharedLeft = failure == Failure::shared || failure == Failure::cacheAndShared ? " shared" : "";
    // The cache is erased between the first two entries and the shared file between the third and
    // fourth; neither has an entry of its own. Without a failure the list reads "keyring cache
    // shared", "loginItem shared", "notifications (switched off) shared", "widgets", "defaults".
    EXPECT_EQ(journal.steps,
        (std::vector<std::string> {"keyring cache shared", "loginItem" + cacheLeft + " shared",
            "notifications (switched off)" + cacheLeft + " shared", "widgets" + cacheLeft + sharedLeft,
            "defaults" + cacheLeft + sharedLeft}));

    // In memory the model is emptied whatever failed. Only the stores below depend on the failure,
    // since a step that was refused leaves its data behind.
    EXPECT_TRUE(m.dataRemoved());
    EXPECT_TRUE(m.tokens().empty());
    EXPECT_FALSE(m.lastReport());
    EXPECT_TRUE(m.records().empty());
    EXPECT_EQ(m.snapshot(), DashboardSnapshot::placeholder());
    EXPECT_FALSE(m.quotaNotifier().isOn());
    if (failure != Failure::defaults) {
        EXPECT_EQ(defaults->values, Json::object());
    }
    if (failure != Failure::keyring) {
        EXPECT_TRUE(secrets->items.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, RemovalJournal,
    ::testing::Values(Failure::none, Failure::keyring, Failure::cache, Failure::loginItem, Failure::shared,
        Failure::defaults, Failure::cacheAndShared));

TEST_F(AppModelTest, RemovalDuringASyncStopsItAndWaitsWithoutStartingAnother)
{
    storeSettings(octoSettings());
    auto& m = start();
    // Atomic because the script waits inside the runner while the test goes on turning the event
    // loop.
    std::atomic<bool> wrote = false;
    runner->enqueue([&](const SyncRequest& request, const SyncRunner::ProgressHandler& progress, std::stop_token stop) {
        // Nothing releases the runner in this test, so it is the removal's stop request that ends
        // this wait.
        runner->waitWhileHeld(stop);
        // The stopped sync still finishes its last write; the erase must come after it.
        cache->reset("octo");
        wrote = true;
        progress({SyncStage::updatingCalendar, true});
        return FakeSyncRunner::reportFor(request);
    });
    // Held before the refresh, so the sync is sure to be still running when the removal is asked
    // for.
    runner->hold();
    m.refresh();
    ASSERT_TRUE(processEventsUntil([&] { return runner->started() == 2; }));
    m.refresh(); // a request waiting behind it
    ASSERT_TRUE(m.gate().hasPending());

    std::optional<AppModel::Removal> result;
    m.removeAllData([&](const AppModel::Removal& removal) { result = removal; });
    EXPECT_FALSE(result) << "returns only after the sync";
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(runner->sawStop());
    // One sync from the start and the stopped one: the request that was waiting behind it has been
    // dropped, not run.
    EXPECT_EQ(runner->started(), 2);
    EXPECT_FALSE(m.gate().isRunning());
    EXPECT_FALSE(cache->syncState().login) << "erased after the sync's last write";
    EXPECT_FALSE(m.lastReport());
    EXPECT_EQ(scheduler->cancels, 1);
}

TEST_F(AppModelTest, AfterRemovalNothingOfOursIsWrittenAgain)
{
    storeSettings(octoSettings());
    saveToken("github_pat_first", "First", "octo");
    auto& m = start();
    runner->hold();
    m.refresh();
    ASSERT_TRUE(processEventsUntil([&] { return runner->started() == 2; }));
    bool removed = false;
    m.removeAllData([&](const AppModel::Removal&) { removed = true; });

    // While the removal waits for the sync, and after it, every change stays in memory.
    const auto touchEverything = [&] {
        // Each call changes the values it finds: the style flips, the username grows by an "x",
        // the target rises by one. Equal values would be no change and would prove nothing about
        // saving.
        auto settings = m.settings();
        settings.chartStyle = settings.chartStyle == ChartStyle::line ? ChartStyle::columns : ChartStyle::line;
        settings.login = settings.login + "x";
        m.setSettings(settings);
        m.setParkedGoal(Goal {Metric::prsOpened, m.parkedGoal().target + 1});
        m.setAllowsClassicTokens(!m.allowsClassicTokens());
        m.quotaNotifier().setOn(true);
        EXPECT_EQ(m.addToken("github_pat_later", "Later").kind, Case::notSaved);
        m.saveConfiguration("Later");
        m.rebuildSnapshot();
        m.publishToWidget();
        m.refresh();
        // False means that no poll pass is waiting: the removal has already ended the loop.
        EXPECT_FALSE(scheduler->fire());
        m.removeToken("anything");
    };
    const int beforeTheWait = defaults->writes;
    touchEverything();
    EXPECT_EQ(defaults->writes, beforeTheWait);
    runner->release();
    ASSERT_TRUE(processEventsUntil([&] { return removed; }));
    // The removal itself may write to the defaults, so the second round is measured from a new
    // count taken after it.
    const int writes = defaults->writes;
    const int keyringAdds = secrets->addCalls;
    touchEverything();
    settle();
    EXPECT_EQ(defaults->writes, writes);
    EXPECT_EQ(defaults->values, Json::object());
    EXPECT_EQ(secrets->addCalls, keyringAdds);
    EXPECT_TRUE(secrets->items.empty());
    EXPECT_FALSE(std::filesystem::exists(*SharedSnapshot::url()));
    // The launch's sync and the held one; neither round of changes brought another.
    EXPECT_EQ(runner->started(), 2);
    EXPECT_FALSE(cache->syncState().login);
    EXPECT_EQ(m.snapshot(), DashboardSnapshot::placeholder());
}
