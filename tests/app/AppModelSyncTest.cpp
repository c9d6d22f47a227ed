/*
 * Drives the app model's sync cycle through fakes: a runner that returns scripted reports, a
 * settable clock, and a scheduler, wake source, widget host and notifier that count or record what
 * reaches them. Settings and tokens are stored before the model is built, because its launch sync
 * already uses them. A script is then queued on the runner, a sync is set off by a refresh, a poll
 * or a wake, and settle() comes before the checks on the outcome. The launch may already have run
 * a sync, so later checks often count from a baseline taken after it.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "app-tests/AppModelFixture.h"
#include "cache/MeasurementCache.h"
#include "snapshot/SharedSnapshot.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// Sets the login and leaves the rest at its defaults, so a test adds only the errors or owners it
// is about.
SyncReport reportAbout(const std::string& login)
{
    SyncReport report;
    report.login = login;
    return report;
}

// The test's keyring, noting the threads its values are read on.
class ThreadNotingSecretStore final : public SecretStore {
public:
    // Wraps the fixture's store instead of replacing it, so secrets the test puts there are still
    // found through this one.
    explicit ThreadNotingSecretStore(std::shared_ptr<SecretStore> inner)
        : inner_(std::move(inner))
    { }
    Result add(std::string_view s, std::string_view a, std::string_view v) override { return inner_->add(s, a, v); }
    // Notes the calling thread, then forwards. The inner scope drops the lock before the inner
    // lookup, so the mutex guards the set alone and is never held while the keyring is read.
    Lookup find(std::string_view s, std::string_view a) override
    {
        {
            const std::lock_guard lock(mutex_);
            readers_.insert(std::this_thread::get_id());
        }
        return inner_->find(s, a);
    }
    Result remove(std::string_view s, std::string_view a) override { return inner_->remove(s, a); }
    Result removeAny(std::string_view service) override { return inner_->removeAny(service); }
    // Returns a copy made under the lock, so the caller can go through it even if another thread
    // is still reading values.
    std::set<std::thread::id> readers() const
    {
        const std::lock_guard lock(mutex_);
        return readers_;
    }

private:
    std::shared_ptr<SecretStore> inner_;
    // Mutable because readers() is const and must still lock.
    mutable std::mutex mutex_;
    std::set<std::thread::id> readers_;
};

} // namespace

TEST_F(AppModelTest, TheSyncReadsTheKeyringOffTheGuiThreadAndOnlyForTheEntriesRead)
{
    storeSettings(octoSettings());
    // Fifty entries over the limit. The same 50 comes back in the problem text checked at the end,
    // so the two must change together.
    constexpr std::size_t kStored = TokenStore::kMaxEntries + 50;
    Json stored = Json::array();
    for (std::size_t i = 0; i < kStored; ++i) {
        const std::string id = "ID-" + std::to_string(i);
        stored.push_back({{"id", id}, {"label", "T"}, {"kind", "fineGrained"}});
        secrets->items[{TokenStore::service, id}] = "github_pat_" + std::to_string(i);
    }
    // Written straight into the defaults, since the list has to be longer than the limit the model
    // is expected to apply.
    defaults->values[TokenStore::kEntriesKey] = stored;
    auto noting = std::make_shared<ThreadNotingSecretStore>(secrets);
    AppServices withNoting = services();
    withNoting.secrets = noting;
    // Built by hand because the noting store has to be in the services before the model exists.
    model = std::make_unique<AppModel>(std::move(withNoting));
    QCoreApplication::processEvents();
    settle();

    ASSERT_EQ(runner->started(), 1);
    EXPECT_EQ(runner->requests()[0].tokens().size(), TokenStore::kMaxEntries);
    EXPECT_EQ(model->tokens().size(), TokenStore::kMaxEntries);
    const auto readers = noting->readers();
    EXPECT_FALSE(readers.empty());
    // The test body runs on the GUI thread, so its own id is the one that must be missing. The
    // check for a non-empty set comes first, as this one would also pass if nothing had been read.
    EXPECT_FALSE(readers.contains(std::this_thread::get_id())) << "the GUI thread never waits for the keyring";
    const auto& problems = model->startupProblems();
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& problem) {
        return problem.find("the other 50 in the list were ignored") != std::string::npos;
    })) << ::testing::PrintToString(problems);
}

TEST_F(AppModelTest, RequestsDuringASyncCollapseIntoOneMoreSync)
{
    storeSettings(octoSettings());
    auto& m = start();
    const int launch = runner->started();
    // Holding the runner before the refresh keeps the first sync unfinished, so the next two
    // requests are sure to arrive while it runs.
    runner->hold();
    QSignalSpy gateSpy(&m, &AppModel::gateChanged);
    bool firstDone = false, secondDone = false, thirdDone = false;
    m.refresh([&] { firstDone = true; });
    ASSERT_TRUE(processEventsUntil([&] { return runner->started() == launch + 1; }));
    m.refresh([&] { secondDone = true; });
    m.refresh([&] { thirdDone = true; });
    // The later callers return at once; only one further sync is marked.
    EXPECT_TRUE(secondDone);
    EXPECT_TRUE(thirdDone);
    EXPECT_TRUE(m.gate().isRunning());
    EXPECT_TRUE(m.gate().hasPending());
    // The third refresh finds a request already waiting and leaves the gate as it was, so it adds
    // no signal.
    EXPECT_EQ(gateSpy.count(), 2); // running, then running with a request waiting

    runner->release();
    settle();
    EXPECT_TRUE(firstDone);
    // One for the held sync and one for both later requests together; without collapsing it would
    // be launch + 3.
    EXPECT_EQ(runner->started(), launch + 2);
    EXPECT_EQ(m.gate(), RefreshGate());
}

// With nothing to ask about, refresh() still calls its completion handler, but records no attempt
// and leaves the gate idle.
TEST_F(AppModelTest, NothingSyncsWithNeitherAccountNorTokens)
{
    auto& m = start();
    bool done = false;
    m.refresh([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(runner->started(), 0);
    EXPECT_FALSE(m.lastAttempt());
    EXPECT_FALSE(m.gate().isRunning());
}

TEST_F(AppModelTest, TheRequestCarriesTheAccountTheReadableTokensTheZoneAndTheHistory)
{
    auto settings = octoSettings();
    // With no username, the account has to come from a saved token's owner, here "Mona".
    settings.login = "";
    settings.timeZoneID = "Not/AZone";
    storeSettings(settings);
    const auto readable = saveToken("github_pat_readable", "Readable", "Mona");
    const auto lost = saveToken("github_pat_lost", "Lost");
    // Removes the secret but leaves the list entry, which makes a token that is listed yet
    // unreadable. It must be left out of the request without stopping the sync.
    secrets->items.erase({TokenStore::service, lost});
    auto& m = start();
    ASSERT_EQ(runner->started(), 1);
    const auto request = runner->requests()[0];
    EXPECT_EQ(request.login(), "Mona");
    EXPECT_EQ(request.tokens(), (std::vector<AccessToken> {{readable, "github_pat_readable"}}));
    // The stored zone id names no real zone, so the request falls back to the system's.
    EXPECT_EQ(request.timeZone(), TimeZone::current());
    EXPECT_EQ(request.now(), clock.now());
    EXPECT_EQ(request.historyDays(), 395);
    EXPECT_EQ(m.lastAttempt(), clock.now());
}

TEST_F(AppModelTest, ThePollDelayFollowsRateLimitsAndFailures)
{
    storeSettings(octoSettings());
    auto& m = start();
    ASSERT_EQ(scheduler->scheduled.back(), Seconds {900});

    // Runs one sync by way of the poll timer and returns the delay scheduled after it. The report
    // is queued before the timer fires because that sync consumes it.
    const auto pollWith = [&](SyncReport report) {
        runner->enqueue(report);
        EXPECT_TRUE(scheduler->fire());
        settle();
        return scheduler->scheduled.back();
    };
    // A rate-limit reset: five seconds after it, but at least a minute.
    for (const auto& [ahead, expected] : std::vector<std::pair<double, double>> {{10, 60}, {120, 125}, {-30, 60}}) {
        // A reset 10 s ahead gives 15 s, raised to 60; 120 s ahead gives 125, used as it is; a
        // reset 30 s in the past gives -25, raised to 60.
        auto limited = reportAbout("octo");
        limited.pullRequestError = GitHubError::rateLimited(clock.now() + Seconds {ahead});
        EXPECT_EQ(pollWith(limited), Seconds {expected}) << ahead;
    }
    // Rate limits count as failures too, although their wait comes from the reset time and not
    // from the doubling.
    EXPECT_EQ(m.consecutiveFailures(), 3);
    // A report without errors brings back the normal wait. It also clears the count, which is why
    // the doubling below starts at 120 and not further up.
    EXPECT_EQ(pollWith(reportAbout("octo")), Seconds {900});

    // Failures in a row double the wait up to an hour; token errors alone are no failure.
    auto failed = reportAbout("octo");
    failed.calendarError = GitHubError::offline();
    // The wait is 60 s doubled once per failure: 120 after the first, 1920 after the fifth. The
    // sixth would be 3840 and is cut to 3600, where it stays.
    for (const double expected : {120, 240, 480, 960, 1920, 3600, 3600})
        EXPECT_EQ(pollWith(failed), Seconds {expected});
    EXPECT_EQ(m.consecutiveFailures(), 7);
    auto tokenOnly = reportAbout("octo");
    tokenOnly.tokenErrors.emplace("t", GitHubError::offline());
    EXPECT_EQ(pollWith(tokenOnly), Seconds {900});
    EXPECT_EQ(m.consecutiveFailures(), 0);
}

TEST_F(AppModelTest, AWakeRefreshesOnlyWhenTheLastAttemptIsStale)
{
    storeSettings(octoSettings());
    // Built without turning the event loop, so the wake below arrives before the launch pass has
    // run.
    model = std::make_unique<AppModel>(services());
    // A wake before the launch's first pass: no attempt yet, so it refreshes, after looking at the deadline.
    wake->wake();
    EXPECT_EQ(scheduler->rechecks, 1);
    EXPECT_EQ(model->lastAttempt(), clock.now());
    QCoreApplication::processEvents();
    settle();

    for (const auto& [minutes, refreshes] : std::vector<std::pair<double, bool>> {{5, false}, {11, true}}) {
        const int before = runner->started();
        // Set relative to the last attempt, so each case has its exact age. Five minutes is still
        // fresh and eleven is stale, which puts the limit somewhere between them.
        clock.set(*model->lastAttempt() + Seconds {minutes * 60});
        wake->wake();
        settle();
        EXPECT_EQ(runner->started(), before + (refreshes ? 1 : 0)) << minutes;
    }
}

TEST_F(AppModelTest, NoticesComeInTheirOrderWithTokenLabelsWhenSeveralAreSaved)
{
    storeSettings(octoSettings());
    const auto work = saveToken("github_pat_work", "Work", "octo");
    // The second token is what makes the notices carry labels; with a single one the message
    // stands without a prefix.
    saveToken("github_pat_home", "Home", "octo");
    auto& m = start();
    cache->reset("octo");
    auto report = reportAbout("octo");
    report.calendarError = GitHubError::offline();
    report.tokenErrors.emplace(work, GitHubError::unauthorized());
    // Needed for the pull request error to be shown: the next test leaves this unset and expects
    // that notice to be missing.
    report.tokenVerified = true;
    report.pullRequestError = GitHubError::http(502);
    runner->enqueue(report);
    m.refresh();
    settle();
    const auto& notices = m.snapshot().notices;
    // Calendar first, then tokens, then pull requests.
    const std::vector<std::string> expected {GitHubError::offline().message(),
        "Token \u201CWork\u201D: " + GitHubError::unauthorized().message(), GitHubError::http(502).message()};
    // More notices may follow, so only the first three are compared. This has to be an ASSERT,
    // because begin() + 3 below would run past the end of a shorter list.
    ASSERT_GE(notices.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(notices.begin(), notices.begin() + 3), expected);
}

TEST_F(AppModelTest, WithOneTokenItsErrorStandsAloneAndAnUnverifiedSyncNeitherShowsNorConfirms)
{
    auto settings = octoSettings();
    // One merged pull request meets the goal, so the single entry put into the cache below is
    // enough.
    settings.goal = Goal {Metric::prsMerged, 1};
    storeSettings(settings);
    const auto id = saveToken("github_pat_work", "Work", "octo");
    defaults->values[QuotaNotifier::kSwitchKey] = true;
    auto& m = start();
    // Today's quota is met in the cache, but the sync verified no token and its pull requests failed.
    runner->enqueue([&](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        const Instant now = request.now();
        cache->reset("octo");
        cache->replacePullRequests({{"pr", 1, "Merged", "octo/repo", "https://github.com/octo/repo/pull/1", false,
                                       now - Seconds {600}, now - Seconds {300}}},
            now - Seconds {40 * 86400.0}, false, {}, now);
        auto report = reportAbout("octo");
        report.checkedTokenIDs = {id};
        report.tokenErrors.emplace(id, GitHubError::offline());
        report.pullRequestError = GitHubError::http(502);
        return report;
    });
    m.refresh();
    settle();
    const auto& notices = m.snapshot().notices;
    // The token's message comes without its label, as no other token is saved. The 502 is held
    // back because no token was verified.
    EXPECT_NE(std::find(notices.begin(), notices.end(), GitHubError::offline().message()), notices.end());
    EXPECT_EQ(std::find(notices.begin(), notices.end(), GitHubError::http(502).message()), notices.end());
    ASSERT_TRUE(m.snapshot().quota);
    EXPECT_TRUE(m.snapshot().quota->isReached);
    // The snapshot shows the quota as reached, yet nothing is posted: the notification also needs
    // a sync that confirms the figures.
    EXPECT_TRUE(notifications->posts.empty());
}

TEST_F(AppModelTest, OwnersComeFromTheReportAndARejectedTokenLosesItsOwner)
{
    storeSettings(octoSettings());
    const auto rejected = saveToken("github_pat_rejected", "Rejected", "octo");
    const auto fresh = saveToken("github_pat_fresh", "Fresh");
    const auto kept = saveToken("github_pat_kept", "Kept", "octo");
    auto& m = start();
    QSignalSpy tokensSpy(&m, &AppModel::tokensChanged);
    auto report = reportAbout("octo");
    // The rejected token is given an owner here and an error below, to show that the rejection
    // wins over the reported owner. The kept token is not mentioned at all and must stay
    // unchanged.
    report.tokenOwners = {{rejected, "octo"}, {fresh, "Octo"}};
    report.tokenErrors.emplace(rejected, GitHubError::unauthorized());
    runner->enqueue(report);
    m.refresh();
    settle();
    ASSERT_EQ(m.tokens().size(), 3u);
    EXPECT_EQ(m.tokens()[0].owner, std::nullopt);
    // Taken as the report spells it, capital letter included.
    EXPECT_EQ(m.tokens()[1].owner, "Octo");
    EXPECT_EQ(m.tokens()[2].owner, "octo");
    EXPECT_EQ(m.tokens()[2].id, kept);
    // Two tokens changed, but the list is announced once for the whole sync.
    EXPECT_EQ(tokensSpy.count(), 1);
    // The list in memory is the stored one.
    EXPECT_EQ(m.tokens(), TokenStore(*defaults, *secrets).load());
}

TEST_F(AppModelTest, ASoleRejectedTokenWithoutUsernameShowsRejectedAndItsNotice)
{
    auto settings = octoSettings();
    // Leaves the token's stored owner as the only source of the account, so losing that owner
    // empties it.
    settings.login = "";
    storeSettings(settings);
    const auto id = saveToken("github_pat_revoked", "Personal", "octo");
    const auto rejecting = [id](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        auto report = FakeSyncRunner::reportFor(request);
        report.tokenErrors.emplace(id, GitHubError::unauthorized());
        return report;
    };
    // Queued before start() so that the launch sync itself meets the rejection.
    runner->enqueue(rejecting);
    auto& m = start();
    // Clearing the owner emptied the account, so the report (about "octo") is no longer current.
    EXPECT_EQ(m.account(), "");
    EXPECT_FALSE(m.currentReport());
    // The rejection has to be remembered apart from the current report, as there is none at this
    // point.
    EXPECT_EQ(m.tokenState(m.tokens()[0]), TokenState::rejected());
    EXPECT_EQ(m.connectionSummary(), "Public profile (username only)");
    EXPECT_FALSE(m.tokenUsable());
    const auto shows = [&] {
        const auto& notices = m.snapshot().notices;
        return std::find(notices.begin(), notices.end(), GitHubError::unauthorized().message()) != notices.end();
    };
    EXPECT_TRUE(shows());
    EXPECT_EQ(m.snapshot().tier, SnapshotTier::notConfigured);

    // The next sync is about the empty account; the rejection still decides.
    runner->enqueue(rejecting);
    m.refresh();
    settle();
    ASSERT_TRUE(m.currentReport());
    EXPECT_EQ(m.tokenState(m.tokens()[0]), TokenState::rejected());
    EXPECT_TRUE(shows());
}

TEST_F(AppModelTest, TheSnapshotIsBuiltForTheMeasuredAccountWhileTheUsernameStaysEmpty)
{
    auto settings = octoSettings();
    settings.login = "";
    storeSettings(settings);
    // Saved without an owner, so at launch neither the settings nor the token names an account;
    // only the report does.
    saveToken("github_pat_octo", "Personal");
    runner->enqueue([](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        return verifiedReport(request, "octo");
    });
    auto& m = start();
    EXPECT_EQ(m.account(), "octo");
    EXPECT_EQ(m.snapshot().login, "octo");
    EXPECT_EQ(m.snapshot().tier, SnapshotTier::token);
    // The measured account must not be written back as if the user had typed it, neither in memory
    // nor in the stored settings checked next.
    EXPECT_EQ(m.settings().login, "");
    const auto stored = DashboardSettings::decodeStored(defaults->values[AppModel::kSettingsKey].get<std::string>());
    ASSERT_TRUE(stored.settings);
    EXPECT_EQ(stored.settings->login, "");
}

TEST_F(AppModelTest, ProgressWithNewMeasurementsRebuildsBeforeTheSyncGoesOn)
{
    storeSettings(octoSettings());
    auto& m = start();
    std::optional<DashboardSnapshot> midSync;
    std::atomic<bool> rebuiltBeforeReturn = false;
    // The gate check separates a rebuild during the sync from one after it, so midSync stays empty
    // if the model only rebuilds at the end.
    QObject::connect(&m, &AppModel::snapshotChanged, [&] {
        if (m.gate().isRunning())
            midSync = m.snapshot();
    });
    runner->enqueue([&](const SyncRequest& request, const SyncRunner::ProgressHandler& progress, std::stop_token) {
        cache->reset("octo");
        cache->replaceCalendar(
            {{CalendarDay::containing(request.now(), TimeZone::utc()), 4}}, CalendarSource::graphQL, request.now());
        progress({SyncStage::updatingCalendar, false});
        // The flag set to true announces new measurements. The call returns only after the GUI
        // thread has handled it, so midSync can be read on the next line without a lock.
        progress({SyncStage::fetchingRecentPullRequests, true});
        rebuiltBeforeReturn = midSync.has_value();
        return FakeSyncRunner::reportFor(request);
    });
    // Attached after the launch, so its rebuilds are not counted.
    QSignalSpy snapshotSpy(&m, &AppModel::snapshotChanged);
    const int reloads = widgets->reloads;
    m.refresh();
    settle();
    EXPECT_TRUE(rebuiltBeforeReturn);
    ASSERT_TRUE(midSync);
    EXPECT_EQ(midSync->todayCount, 4);
    EXPECT_EQ(snapshotSpy.count(), 1); // the rebuild after the sync found nothing new
    EXPECT_EQ(widgets->reloads, reloads + 1);
}

TEST_F(AppModelTest, AConfirmedQuotaPostsItsNotificationOnce)
{
    auto settings = octoSettings();
    settings.goal = Goal {Metric::prsMerged, 1};
    storeSettings(settings);
    saveToken("github_pat_octo", "Personal", "octo");
    defaults->values[QuotaNotifier::kSwitchKey] = true;
    const auto fill = [this](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        const Instant now = request.now();
        cache->reset("octo");
        cache->replacePullRequests({{"pr", 1, "Merged", "octo/repo", "https://github.com/octo/repo/pull/1", false,
                                       now - Seconds {600}, now - Seconds {300}}},
            now - Seconds {40 * 86400.0}, false, {}, now);
        // A verified report is what lets the notification through, unlike the unverified sync with
        // the same cache contents further up.
        return verifiedReport(request, "octo");
    };
    runner->enqueue(fill);
    auto& m = start();
    ASSERT_TRUE(m.snapshot().quota);
    EXPECT_TRUE(m.snapshot().quota->isReached);
    ASSERT_EQ(notifications->posts.size(), 1u);
    EXPECT_EQ(notifications->posts[0].title, "Daily vesk quota reached");
    // The same quota is confirmed a second time, and the count of posts must stay at one.
    runner->enqueue(fill);
    m.refresh();
    settle();
    EXPECT_EQ(notifications->posts.size(), 1u);
}

TEST_F(AppModelTest, PublishingWritesOnlyChangedBytesAndReportsAFolderItCannotWrite)
{
    storeSettings(octoSettings());
    auto& m = start();
    const int reloads = widgets->reloads;
    ASSERT_GE(reloads, 1);
    const auto shared = xdg.data() / "Veskograph" / "shared";
    const auto written = SharedSnapshot::read();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->writerBuild, BuildStamp::current());
    // The build stamp is in the shared file but not in the model's own snapshot, so it is added on
    // the way out.
    EXPECT_FALSE(m.snapshot().writerBuild);

    // Nothing has changed since the launch, so the bytes are equal and the widget is not asked to
    // reload.
    m.publishToWidget();
    EXPECT_EQ(widgets->reloads, reloads);
    EXPECT_FALSE(m.widgetProblem());

    // A file where the folder should be: the write throws, the problem names the reason.
    std::filesystem::remove_all(shared);
    // The temporary stream closes at the end of this statement, so the blocking file is on disk
    // before the next publish.
    std::ofstream(shared) << "in the way";
    m.publishToWidget();
    ASSERT_TRUE(m.widgetProblem());
    EXPECT_NE(m.widgetProblem()->find("widget's shared folder could not be written"), std::string::npos);
    EXPECT_EQ(widgets->reloads, reloads);

    std::filesystem::remove(shared);
    m.publishToWidget();
    EXPECT_FALSE(m.widgetProblem());
    // The snapshot is still the same, but the earlier file went with its folder, so this publish
    // has to write again and reload the widget.
    EXPECT_EQ(widgets->reloads, reloads + 1);
}

TEST_F(AppModelTest, DestroyingTheModelDuringASyncStopsItWithoutWaitingForever)
{
    storeSettings(octoSettings());
    auto& m = start();
    std::atomic<bool> hopping = false;
    runner->enqueue([&](const SyncRequest& request, const SyncRunner::ProgressHandler& progress, std::stop_token stop) {
        // Set just before the blocking call, so the test thread knows that the sync has entered
        // this function.
        hopping = true;
        // Blocks until the GUI thread answers, which it does only once the model is being destroyed.
        progress({SyncStage::checkingTokens, false});
        // Then waits for its stop.
        runner->waitWhileHeld(stop);
        return FakeSyncRunner::reportFor(request);
    });
    m.refresh();
    // Without turning the event loop: the hop stays unanswered.
    while (!hopping)
        std::this_thread::yield();
    // Has to come before the reset: the hop is still unanswered, so the sync cannot have reached
    // its wait yet and is sure to find the runner held.
    runner->hold();
    // Destruction must both answer the pending hop and request the stop; with either one missing,
    // the sync would never end.
    model.reset();
    // Equal counts right after the reset show that the destructor returned only once the sync had
    // ended, so the locals captured by reference above are no longer in use.
    EXPECT_EQ(runner->finished(), runner->started());
    EXPECT_TRUE(runner->sawStop());
}
