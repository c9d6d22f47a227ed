/*
 * Runs whole syncs against the simulated GitHub and checks them from four sides: the returned
 * report, the recorded stages, the requests the server logged and what the cache holds afterwards.
 * A test first fills the simulated account, then calls run, and often changes the clock, the
 * transport or the stored data before it runs again on the same cache. Time is the fixture's
 * clock, so a due full reconcile or a rate-limit wait takes no real time. Hooks set in onStage act
 * in the middle of a sync, and clearLog comes before a run whose requests are to be counted alone.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "e2e/SyncFixture.h"
#include "model/TokenState.h"

#include <SQLiteCpp/SQLiteCpp.h>

using namespace vesk;
using namespace vesk::testing;

namespace {

using Fault = SimulatedGitHub::SearchFault;
using S = SyncStage;

// An hour after a full reconcile the next sync still asks for changes only; a day after it, a full
// reconcile is due again.
constexpr Seconds kHour {3600};
constexpr Seconds kDay {86400};

struct SyncTest : SyncFixture {
    // Spells out the exact search text that a sync should send, so a wrong bound or qualifier
    // shows up as a text mismatch. The author is fixed to octo. For example, window("updated", a,
    // b) gives "author:octo type:pr updated:a..b", with both times in ISO 8601.
    static std::string window(std::string_view field, Instant from, Instant to)
    {
        return "author:octo type:pr " + std::string(field) + ":" + iso8601Text(from) + ".." + iso8601Text(to);
    }
    static std::string authored(Instant from, Instant to) { return window("created", from, to); }
    // Finds pull requests merged inside the range but created before it. The created bound keeps
    // out those that the authored query for the same range already returns, so the pair covers the
    // range without asking for a pull request twice.
    static std::string mergedBefore(Instant from, Instant to)
    {
        return window("merged", from, to) + " created:<" + iso8601Text(from);
    }

    // Lists the Authorization headers sent to one API path, in the order of the log. A request
    // without the header adds an empty string rather than being dropped, so the list still has one
    // entry per request and a comparison with a bearer value fails.
    std::vector<std::string> authorizations(std::string_view path) const
    {
        std::vector<std::string> out;
        for (const auto& r : server.requests(FakeGitHub::Host::api))
            if (r.path == path)
                out.push_back(r.header("Authorization").value_or(""));
        return out;
    }
};

} // namespace

TEST_F(SyncTest, FirstSyncWritesTheRecentMonthBeforeTheOlderHistory)
{
    givePullRequests("octo", 160);
    const Instant t0 = now();
    const Instant hs = historyStart(t0);
    const Instant rs = recentStart(t0);
    std::set<std::string> cachedAtOlderStage;
    std::vector<std::string> queriesAtOlderStage;
    // The cache and the query log are copied while the sync is still running, at the moment it
    // announces the older stage. Looking only after the run could not show that the recent month
    // was stored first.
    onStage = [&](const SyncProgress& p) {
        if (p.stage == S::loadingOlderPullRequests) {
            cachedAtOlderStage = cachedIDs();
            queriesAtOlderStage = searchQueries();
        }
    };

    // No login is given, so the account name in the report has to come from the token's owner.
    const auto report = run("", {token("t1", kOctoToken)});

    EXPECT_EQ(report.login, "octo");
    EXPECT_EQ(report.checkedTokenIDs, std::set<std::string> {"t1"});
    EXPECT_EQ(report.tokenOwners, (std::map<std::string, std::string> {{"t1", "octo"}}));
    EXPECT_TRUE(report.tokenVerified);
    EXPECT_EQ(report.verifiedTokenIDs, std::set<std::string> {"t1"});
    EXPECT_TRUE(report.tokenErrors.empty());
    EXPECT_EQ(report.calendarError, std::nullopt);
    EXPECT_EQ(report.pullRequestError, std::nullopt);
    EXPECT_EQ(report.pullRequestSyncMode, PullRequestSyncMode::fullReconcile);
    // The flag beside a stage tells whether stored data has already changed in this sync. It is
    // true for the pull-request stages here because the calendar was written before them.
    EXPECT_EQ(progress,
        stages({{S::checkingTokens, false}, {S::updatingCalendar, false}, {S::fetchingRecentPullRequests, true},
            {S::loadingOlderPullRequests, true}}));

    // When the older history starts loading, the recent month alone is stored and only it was searched.
    EXPECT_FALSE(cachedAtOlderStage.empty());
    EXPECT_EQ(cachedAtOlderStage, idsBetween("octo", rs, t0));
    // Both the texts and their order count: first those created in the recent month, then those
    // created earlier but merged in it.
    EXPECT_EQ(queriesAtOlderStage, (std::vector {authored(rs, t0), mergedBefore(rs, t0)}));
    const auto queries = searchQueries();
    // Two requests belong to the recent month, so more than four leaves at least three for the
    // older history. Only two query texts are accepted there, so at least one of them was repeated
    // for a further page.
    ASSERT_GT(queries.size(), 4u);
    // The older range ends one second before the recent one starts. A search range includes both
    // of its ends, so ending at rs itself would search that second twice.
    for (std::size_t i = 2; i < queries.size(); ++i)
        EXPECT_TRUE(queries[i] == authored(hs, rs - Seconds {1}) || queries[i] == mergedBefore(hs, rs - Seconds {1}))
            << queries[i];

    // Afterwards: the whole history, the calendar, and a state that lets the next sync ask for changes only.
    EXPECT_EQ(cachedIDs(), idsBetween("octo", hs, t0));
    // Shows that the fixture really has pull requests older than the recent month; without them
    // the older stage would prove nothing.
    EXPECT_GT(cachedIDs().size(), cachedAtOlderStage.size());
    EXPECT_EQ(cache->calendar(), graphQLCalendar(hs, t0));
    const auto state = cache->syncState();
    EXPECT_EQ(state.login, "octo");
    EXPECT_EQ(state.calendarSource, CalendarSource::graphQL);
    EXPECT_EQ(state.lastCalendarSync, t0);
    // Coverage reaches back to the start of the history only because the older part was written
    // too. A sync that ends after the recent month leaves it at the recent start.
    EXPECT_EQ(state.pullRequestCoverageStart, hs);
    EXPECT_EQ(state.lastFullPullRequestSync, t0);
    EXPECT_EQ(state.lastPullRequestSync, t0);
    EXPECT_FALSE(state.pullRequestResultsIncomplete);
    EXPECT_EQ(state.pullRequestCheckpoints, (std::map<std::string, Instant> {{"t1", t0}}));
    EXPECT_TRUE(server.everyRequestHasGitHubHeaders(kOctoToken));
    EXPECT_EQ(TokenState::resolve("t1", std::nullopt, "octo", report), TokenState::counted("octo"));
}

TEST_F(SyncTest, AHistoryWithinTheRecentMonthIsOneReplace)
{
    givePullRequests("octo", 160);
    // Both lengths fit in the recent month, so one pair of searches covers the whole history and
    // no older stage is announced. The second round asks for a longer history than the first has
    // stored.
    for (const std::int64_t days : {20, 30}) {
        server.clearLog();
        const auto report = run("octo", {token("t1", kOctoToken)}, days);
        const Instant t = now();
        EXPECT_EQ(report.pullRequestSyncMode, PullRequestSyncMode::fullReconcile) << days;
        EXPECT_EQ(progress,
            stages({{S::checkingTokens, false}, {S::updatingCalendar, false}, {S::fetchingRecentPullRequests, true}}))
            << days;
        EXPECT_EQ(searchQueries(),
            (std::vector {authored(historyStart(t, days), t), mergedBefore(historyStart(t, days), t)}));
        EXPECT_EQ(cachedIDs(), idsBetween("octo", historyStart(t, days), t)) << days;
        EXPECT_EQ(cache->syncState().pullRequestCoverageStart, historyStart(t, days));
        clock.advance(kDay); // the next one is due for a full reconcile again
    }
}

TEST_F(SyncTest, NextSyncsAskEachVerifiedTokenForChangesSinceItsCheckpoint)
{
    givePullRequests("octo", 120);
    const std::vector tokens {token("t1", kOctoToken), token("t2", kOctoToken2)};
    const Instant t0 = now();
    const Instant hs = historyStart(t0);
    ASSERT_EQ(run("octo", tokens).pullRequestSyncMode, PullRequestSyncMode::fullReconcile);
    const auto before = cachedIDs();

    // An hour later GitHub has a new pull request, a merge, and an old pull request that was merely touched.
    clock.advance(kHour);
    // Times in this test hang on t0, the full reconcile, and t1, an hour later. What changes on
    // GitHub in between is dated just before t1, so it falls inside the range of the changes
    // search.
    const Instant t1 = now();
    auto prs = github.pullRequests("octo");
    SimulatedPullRequest added {
        "PR_new", 9001, "New", "octo/repo-1", false, t1 - Seconds {600}, std::nullopt, t1 - Seconds {600}};
    prs.push_back(added);
    std::string mergedID, touchedID;
    for (auto& pr : prs) {
        // Picks one open pull request inside the history to be merged, leaving out the one just
        // added. The other branch picks one whose creation and merge, if it has one, both lie
        // before the history, so a new update time is the only thing that brings it into the
        // search results.
        if (mergedID.empty() && !pr.mergedAt && pr.createdAt >= hs && pr.nodeID != "PR_new") {
            pr.mergedAt = pr.updatedAt = t1 - Seconds {300};
            mergedID = pr.nodeID;
        } else if (touchedID.empty() && pr.createdAt < hs && (!pr.mergedAt || *pr.mergedAt < hs)) {
            pr.updatedAt = t1 - Seconds {60};
            touchedID = pr.nodeID;
        }
    }
    // Both roles must have been filled, or the checks on these two pull requests further down
    // would pass without testing anything.
    ASSERT_FALSE(mergedID.empty());
    ASSERT_FALSE(touchedID.empty());
    github.setPullRequests("octo", prs);
    server.clearLog();
    // The second token's search fails, so only the first token's checkpoint moves.
    github.failNextSearches({Fault::slow(Seconds {0}), Fault::serverError(502)});

    auto report = run("octo", tokens);

    EXPECT_EQ(report.pullRequestSyncMode, PullRequestSyncMode::changesOnly);
    EXPECT_EQ(report.pullRequestError, GitHubError::http(502));
    EXPECT_EQ(progress,
        stages({{S::checkingTokens, false}, {S::updatingCalendar, false}, {S::fetchingPullRequestChanges, true}}));
    // The range starts a little before the checkpoint. Both tokens were last complete at t0, so
    // the two queries have the same text.
    const Seconds overlap = SyncCoordinator::changesOverlap;
    EXPECT_EQ(
        searchQueries(), (std::vector {window("updated", t0 - overlap, t1), window("updated", t0 - overlap, t1)}));
    // The merged pull request was stored before, so only the new one adds an ID. The touched one
    // is returned by the search but must not be stored, since neither of its dates lies in the
    // history.
    auto ids = before;
    ids.insert("PR_new");
    EXPECT_EQ(cachedIDs(), ids);
    EXPECT_FALSE(cachedIDs().contains(touchedID));
    for (const auto& record : cache->pullRequests()) {
        if (record.id == mergedID) {
            EXPECT_EQ(record.mergedAt, t1 - Seconds {300});
        }
    }
    auto state = cache->syncState();
    // A checkpoint moves only when that token's own search succeeds: t1 goes on to the new time
    // while t2 stays at t0. Moving both would lose the changes that only the second token can see.
    EXPECT_EQ(state.pullRequestCheckpoints, (std::map<std::string, Instant> {{"t1", t1}, {"t2", t0}}));
    EXPECT_EQ(state.lastFullPullRequestSync, t0);
    // The time of the last sync moves although one token failed; it does not stand for complete
    // results.
    EXPECT_EQ(state.lastPullRequestSync, t1);

    // The next sync reaches back to each token's own checkpoint; one owner query, the calendar windows and one
    // search per token is all it sends.
    clock.advance(kHour);
    const Instant t2 = now();
    server.clearLog();
    report = run("octo", tokens);
    EXPECT_EQ(report.pullRequestSyncMode, PullRequestSyncMode::changesOnly);
    EXPECT_EQ(report.pullRequestError, std::nullopt);
    // The first token reaches back one hour and the second two, each plus the overlap, so the hour
    // missed by the failed search is fetched now.
    EXPECT_EQ(
        searchQueries(), (std::vector {window("updated", t1 - overlap, t2), window("updated", t0 - overlap, t2)}));
    EXPECT_EQ(authorizations("/search/issues"), (std::vector {"Bearer " + kOctoToken, "Bearer " + kOctoToken2}));
    EXPECT_EQ(server.requestCount(), 2u + 2u + 2u);
    state = cache->syncState();
    EXPECT_EQ(state.pullRequestCheckpoints, (std::map<std::string, Instant> {{"t1", t2}, {"t2", t2}}));

    // A day after the last full reconcile the next one is due.
    clock.set(t0 + SyncCoordinator::fullReconcileInterval);
    EXPECT_EQ(run("octo", tokens).pullRequestSyncMode, PullRequestSyncMode::fullReconcile);
}

TEST_F(SyncTest, UsernameOnlyTakesTheCalendarFromTheProfilePage)
{
    givePullRequests("octo", 50);
    // The account has pull requests on the simulated GitHub, so an empty table afterwards means
    // that they were not asked for, not that there were none.
    const auto report = run("octo", {});

    EXPECT_EQ(report.login, "octo");
    EXPECT_TRUE(report.checkedTokenIDs.empty());
    EXPECT_FALSE(report.tokenVerified);
    EXPECT_EQ(report.calendarError, std::nullopt);
    EXPECT_EQ(report.pullRequestError, std::nullopt);
    // Without a token the pull-request step does not run at all. That is no error, so both the
    // mode and the error stay empty.
    EXPECT_EQ(report.pullRequestSyncMode, std::nullopt);
    EXPECT_EQ(progress, stages({{S::checkingTokens, false}, {S::updatingCalendar, false}}));
    EXPECT_TRUE(server.requests(FakeGitHub::Host::api).empty());
    ASSERT_EQ(server.requests(FakeGitHub::Host::web).size(), 1u);
    EXPECT_EQ(server.requests(FakeGitHub::Host::web)[0].path, "/users/octo/contributions");
    EXPECT_EQ(cache->calendar(), github.profileCounts("octo"));
    EXPECT_EQ(cache->syncState().calendarSource, CalendarSource::profilePage);
    EXPECT_TRUE(cache->pullRequests().empty());
}

TEST_F(SyncTest, AnInvalidAccountEndsTheSyncBeforeAnythingIsSentOrStored)
{
    // Fills the cache first, so that the comparison after the loop can tell an untouched cache
    // from an empty one.
    ASSERT_EQ(run("octo", {}).calendarError, std::nullopt);
    const auto stored = cache->syncState();
    server.clearLog();
    // The login becomes part of the profile page's path, as in /users/octo/contributions, so a
    // slash or dots in it would ask for a different page. The other two cases are an empty name
    // and one that starts with a hyphen.
    for (const std::string login : {"", "-octo", "octo/../x"}) {
        const auto report = run(login, {});
        EXPECT_EQ(report.login, login);
        EXPECT_EQ(report.calendarError, GitHubError::invalidLogin()) << login;
        EXPECT_TRUE(progress.empty()) << login;
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(cache->syncState(), stored);
    EXPECT_EQ(cache->calendar(), github.profileCounts("octo"));
}

TEST_F(SyncTest, ATokenOfAnotherAccountIsSetAsideAndMarksTheResultsIncomplete)
{
    github.addAccount("alice", kAliceToken);
    givePullRequests("octo", 60);
    const auto report = run("octo", {token("t1", kOctoToken), token("t2", kAliceToken)});

    EXPECT_EQ(report.login, "octo");
    // The mismatched token still gets its owner recorded, which lets TokenState name alice instead
    // of just reporting a failure.
    EXPECT_EQ(report.tokenOwners, (std::map<std::string, std::string> {{"t1", "octo"}, {"t2", "alice"}}));
    EXPECT_EQ(report.verifiedTokenIDs, std::set<std::string> {"t1"});
    EXPECT_EQ(report.tokenErrors.size(), 1u);
    EXPECT_EQ(report.tokenErrors.at("t2"), GitHubError::tokenOwnerMismatch("octo", "alice"));
    EXPECT_EQ(report.pullRequestError, std::nullopt);
    EXPECT_EQ(TokenState::resolve("t2", std::nullopt, "octo", report), TokenState::otherOwner("alice"));
    // The other account's token must not be used for searches, even though GitHub itself accepts
    // it.
    for (const auto& authorization : authorizations("/search/issues"))
        EXPECT_EQ(authorization, "Bearer " + kOctoToken);
    EXPECT_EQ(cachedIDs(), idsBetween("octo", historyStart(now()), now()));
    const auto state = cache->syncState();
    // The searches succeeded and there is no pull-request error, yet a token that was set aside
    // may have had access to more, so the stored results are marked incomplete.
    EXPECT_TRUE(state.pullRequestResultsIncomplete);
    EXPECT_EQ(state.pullRequestCheckpoints.size(), 1u);
}

TEST_F(SyncTest, ARejectedTokenLeavesTheProfilePageAndNoPullRequests)
{
    const auto report = run("octo", {token("t1", kUnknownToken)});

    EXPECT_EQ(report.login, "octo");
    EXPECT_EQ(report.tokenErrors.at("t1"), GitHubError::unauthorized());
    EXPECT_TRUE(report.tokenOwners.empty());
    EXPECT_FALSE(report.tokenVerified);
    // With no verified token left, the token's own error is also reported for the pull requests,
    // and no mode is chosen because that step never started.
    EXPECT_EQ(report.pullRequestError, GitHubError::unauthorized());
    EXPECT_EQ(report.pullRequestSyncMode, std::nullopt);
    EXPECT_EQ(report.calendarError, std::nullopt);
    EXPECT_EQ(progress, stages({{S::checkingTokens, false}, {S::updatingCalendar, false}}));
    EXPECT_EQ(TokenState::resolve("t1", "octo", "octo", report), TokenState::rejected());
    EXPECT_TRUE(searches().empty());
    // The calendar needs no token: the sync falls back to the public profile page, so a rejected
    // token costs only the pull requests.
    EXPECT_EQ(cache->syncState().calendarSource, CalendarSource::profilePage);
    EXPECT_EQ(cache->calendar(), github.profileCounts("octo"));
}

TEST_F(SyncTest, OfTwoTokensTheVerifiedOneFetchesCalendarAndPullRequests)
{
    givePullRequests("octo", 60);
    // The given login is neither token's owner. The owner of the verified token wins over it.
    const auto report = run("someone", {token("t1", kUnknownToken), token("t2", kOctoToken)});

    EXPECT_EQ(report.login, "octo");
    EXPECT_EQ(report.checkedTokenIDs, (std::set<std::string> {"t1", "t2"}));
    EXPECT_EQ(report.verifiedTokenIDs, std::set<std::string> {"t2"});
    EXPECT_EQ(report.tokenErrors, (std::map<std::string, GitHubError> {{"t1", GitHubError::unauthorized()}}));
    EXPECT_EQ(report.pullRequestError, std::nullopt);
    EXPECT_EQ(report.calendarError, std::nullopt);
    // The check for an empty list is needed because all_of is true for an empty range, so a path
    // that was never requested would otherwise pass.
    const auto viaToken2 = [](const std::vector<std::string>& sent) {
        return !sent.empty() && std::ranges::all_of(sent, [](const auto& a) { return a == "Bearer " + kOctoToken; });
    };
    const auto graphQL = authorizations("/graphql");
    ASSERT_EQ(graphQL.size(), 2u + 2u); // two owner queries, two calendar windows
    // The first two requests are the owner queries, one per token, and the first of them carries
    // the rejected token. Only the calendar windows after them have to use the verified one.
    EXPECT_TRUE(viaToken2({graphQL.begin() + 2, graphQL.end()}));
    EXPECT_TRUE(viaToken2(authorizations("/search/issues")));
    EXPECT_EQ(cache->syncState().calendarSource, CalendarSource::graphQL);
    EXPECT_EQ(cachedIDs(), idsBetween("octo", historyStart(now()), now()));
    EXPECT_TRUE(cache->syncState().pullRequestResultsIncomplete);
}

TEST_F(SyncTest, ANewAccountEmptiesTheCacheBeforeTheFirstStage)
{
    github.addAccount("alice", kAliceToken);
    givePullRequests("octo", 60);
    givePullRequests("alice", 40, 9);
    ASSERT_EQ(run("octo", {token("t1", kOctoToken)}).pullRequestError, std::nullopt);
    ASSERT_FALSE(cachedIDs().empty());

    // Another spelling of the same account keeps everything (its failed profile page included).
    server.on(FakeGitHub::Host::web, "GET", "/users/OCTO/contributions", FakeGitHub::Reply::withStatus(500));
    const auto octo = cachedIDs();
    const auto calendar = cache->calendar();
    EXPECT_EQ(run("OCTO", {}).calendarError, GitHubError::http(500));
    EXPECT_EQ(cachedIDs(), octo);
    EXPECT_EQ(cache->calendar(), calendar);
    EXPECT_EQ(cache->syncState().login, "octo");

    // The app's login is still octo, but the token now belongs to alice: token owners come first.
    SyncState atFirstStage;
    // The counts start at 1, so the checks for zero fail if the hook never runs.
    std::size_t rowsAtFirstStage = 1, daysAtFirstStage = 1;
    onStage = [&](const SyncProgress& p) {
        if (p.stage == S::checkingTokens) {
            atFirstStage = cache->syncState();
            rowsAtFirstStage = cache->pullRequests().size();
            daysAtFirstStage = cache->calendar().size();
        }
    };
    const auto report = run("octo", {token("t1", kAliceToken)});

    EXPECT_EQ(report.login, "alice");
    EXPECT_EQ(report.verifiedTokenIDs, std::set<std::string> {"t1"});
    // The whole state is compared with a fresh one that holds only the new login. A checkpoint or
    // full-reconcile time left over from octo could make alice's first sync ask for changes only
    // and miss her history.
    SyncState fresh;
    fresh.login = "alice";
    EXPECT_EQ(atFirstStage, fresh);
    EXPECT_EQ(rowsAtFirstStage, 0u);
    EXPECT_EQ(daysAtFirstStage, 0u);
    EXPECT_EQ(report.pullRequestSyncMode, PullRequestSyncMode::fullReconcile);
    EXPECT_EQ(cachedIDs(), idsBetween("alice", historyStart(now()), now()));
    EXPECT_EQ(cache->syncState().login, "alice");
}

TEST_F(SyncTest, APrimaryLimitInTheOlderHistoryKeepsTheRecentMonthAndRetriesInFull)
{
    givePullRequests("octo", 400);
    const Instant t0 = now();
    const Instant rs = recentStart(t0);
    // The second page of the older history hits the limit.
    onStage = [&](const SyncProgress& p) {
        if (p.stage == S::loadingOlderPullRequests)
            github.failNextSearches({Fault::slow(Seconds {0}), Fault::primaryLimit(403, Seconds {600})});
    };
    // GitHub announces a reset in whole seconds, so the expected time is rounded up: a clock at
    // 1000.25 plus 600 gives 1600.25, which becomes 1601.
    const Instant reset = instantFromUnixSeconds(std::ceil(unixSeconds(clock.now()) + 600));

    auto report = run("octo", {token("t1", kOctoToken)});

    EXPECT_EQ(report.pullRequestSyncMode, PullRequestSyncMode::fullReconcile);
    ASSERT_TRUE(report.pullRequestError);
    EXPECT_EQ(report.pullRequestError->kind(), GitHubError::Case::rateLimited);
    EXPECT_EQ(report.rateLimitReset(), reset);
    EXPECT_EQ(report.calendarError, std::nullopt);
    EXPECT_EQ(cachedIDs(), idsBetween("octo", rs, t0));
    auto state = cache->syncState();
    // Coverage claims only what was written as a whole, the recent month. The full-reconcile time
    // and the checkpoints stay empty, and that is what makes the next sync run in full again.
    EXPECT_EQ(state.pullRequestCoverageStart, rs);
    EXPECT_EQ(state.lastFullPullRequestSync, std::nullopt);
    EXPECT_TRUE(state.pullRequestCheckpoints.empty());
    EXPECT_EQ(state.lastPullRequestSync, t0);

    // The next sync waits for the reset, reconciles in full again and completes.
    onStage = {};
    // Only 60 of the 600 seconds have passed, so the sync must wait out the rest itself. That wait
    // moves the fixture's clock, which is why the history range is computed from now() afterwards.
    clock.advance(Seconds {60});
    report = run("octo", {token("t1", kOctoToken)});
    EXPECT_EQ(report.pullRequestSyncMode, PullRequestSyncMode::fullReconcile);
    EXPECT_EQ(report.pullRequestError, std::nullopt);
    EXPECT_GE(clock.now(), reset);
    EXPECT_EQ(cachedIDs(), idsBetween("octo", historyStart(now()), now()));
    EXPECT_EQ(cache->syncState().pullRequestCoverageStart, historyStart(now()));
}

TEST_F(SyncTest, ASecondaryLimitWithRetryAfterLosesNothingAndHoldsTheNextSearch)
{
    givePullRequests("octo", 60);
    const std::vector tokens {token("t1", kOctoToken)};
    const Instant t0 = now();
    ASSERT_EQ(run("octo", tokens).pullRequestError, std::nullopt);
    const auto stored = cachedIDs();

    // A recent search of a full reconcile is refused: nothing of the pass is written.
    clock.advance(SyncCoordinator::fullReconcileInterval);
    // The fault meets the first search of the pass, before anything has been written.
    github.failNextSearches({Fault::secondaryLimit("120")});
    Instant retryAt = now() + Seconds {120};
    auto report = run("octo", tokens);
    EXPECT_EQ(report.pullRequestSyncMode, PullRequestSyncMode::fullReconcile);
    EXPECT_EQ(report.pullRequestError, GitHubError::rateLimited(retryAt));
    EXPECT_EQ(report.rateLimitReset(), retryAt);
    EXPECT_EQ(cachedIDs(), stored);
    auto state = cache->syncState();
    EXPECT_EQ(state.lastFullPullRequestSync, t0);
    // Unlike a limit in the older history, where the recent month was already stored, this pass
    // wrote nothing, so the last sync time stays too.
    EXPECT_EQ(state.lastPullRequestSync, t0);

    // The next search waits until the announced time.
    server.clearLog();
    report = run("octo", tokens);
    EXPECT_EQ(report.pullRequestError, std::nullopt);
    ASSERT_FALSE(github.searchTimes().empty());
    EXPECT_GE(github.searchTimes().back(), retryAt);
    // The clock was not advanced between the two runs, so nearly the whole 120 seconds must be
    // slept; the check leaves one second of slack.
    EXPECT_GE(clock.slept(), Seconds {119.0});
}

TEST_F(SyncTest, TheNetworkFailingAtAnyStepLosesNothing)
{
    // Requests of a due full reconcile with one token: owner, two calendar windows, recent created and merged,
    // older created and merged (one page each).
    struct Step {
        bool token, calendar;
        std::vector<SyncProgress> stages;
    };
    const auto offline = GitHubError::offline();
    const auto recent = [](bool changed) {
        return stages(
            {{S::checkingTokens, false}, {S::updatingCalendar, false}, {S::fetchingRecentPullRequests, changed}});
    };
    const auto older = stages({{S::checkingTokens, false}, {S::updatingCalendar, false},
        {S::fetchingRecentPullRequests, true}, {S::loadingOlderPullRequests, true}});
    // The row number is the count of requests that still get through. Row 2, for example, lets the
    // owner query and the first calendar window pass and refuses the second window, so the
    // calendar fails; from row 3 on the calendar is already written.
    const std::vector<Step> fullSteps {
        {true, true, stages({{S::checkingTokens, false}, {S::updatingCalendar, false}})},
        {false, true, recent(false)},
        {false, true, recent(false)},
        {false, false, recent(true)},
        {false, false, recent(true)},
        {false, false, older},
        {false, false, older},
    };

    givePullRequests("octo", 60);
    const std::vector tokens {token("t1", kOctoToken)};
    const Instant t0 = now();
    ASSERT_EQ(run("octo", tokens).pullRequestError, std::nullopt);
    // The table must have exactly one row per request of a full reconcile. A sync that sends more
    // or fewer would shift the rows against the steps they describe.
    ASSERT_EQ(server.requestCount(), fullSteps.size());

    for (std::size_t step = 0; step < fullSteps.size(); ++step) {
        SCOPED_TRACE(step);
        // Moves one day further for each step, so a full reconcile is due each time. The failed
        // steps do not move the last full reconcile, so they cannot turn a later step into a
        // changes-only sync.
        clock.set(t0 + (static_cast<double>(step) + 1) * kDay);
        const auto storedIDs = cachedIDs();
        const auto storedCalendar = cache->calendar();
        const auto storedState = cache->syncState();
        transport->refuseFrom(step);

        const auto report = run("octo", tokens);

        transport->refuseFrom(RefusingTransport::never);
        const auto& expected = fullSteps[step];
        EXPECT_EQ(progress, expected.stages);
        EXPECT_EQ(report.tokenErrors.contains("t1"), expected.token);
        EXPECT_EQ(report.calendarError, expected.calendar ? std::optional(offline) : std::nullopt);
        EXPECT_EQ(report.pullRequestError, offline);
        // Nothing stored is lost; the calendar is whole, old or new.
        for (const auto& id : storedIDs)
            EXPECT_TRUE(cachedIDs().contains(id)) << id;
        // Failing at the second calendar window must keep the old calendar as well, since one new
        // window beside old days would be a mixture.
        if (expected.calendar)
            EXPECT_EQ(cache->calendar(), storedCalendar);
        else
            EXPECT_EQ(cache->calendar(), graphQLCalendar(historyStart(now()), now()));
        const auto state = cache->syncState();
        EXPECT_EQ(state.lastFullPullRequestSync, storedState.lastFullPullRequestSync);
        EXPECT_EQ(state.pullRequestCheckpoints, storedState.pullRequestCheckpoints);
        // Coverage stays even in the last two steps, where the recent month was written again: the
        // older rows are still stored, so it must not shrink to the recent start.
        EXPECT_EQ(state.pullRequestCoverageStart, storedState.pullRequestCoverageStart);
    }

    // A changes-only sync failing at its one search still moves the last sync, but no checkpoint.
    clock.set(t0 + 20 * kDay);
    ASSERT_EQ(run("octo", tokens).pullRequestError, std::nullopt);
    const Instant full = now();
    clock.advance(kHour);
    const auto storedIDs = cachedIDs();
    // The owner query and the two calendar windows are requests 0 to 2, so request 3 is the single
    // search.
    transport->refuseFrom(3);
    const auto report = run("octo", tokens);
    transport->refuseFrom(RefusingTransport::never);
    EXPECT_EQ(report.pullRequestSyncMode, PullRequestSyncMode::changesOnly);
    EXPECT_EQ(report.pullRequestError, offline);
    EXPECT_EQ(report.calendarError, std::nullopt);
    EXPECT_EQ(cachedIDs(), storedIDs);
    EXPECT_EQ(cache->syncState().pullRequestCheckpoints, (std::map<std::string, Instant> {{"t1", full}}));
    EXPECT_EQ(cache->syncState().lastPullRequestSync, now());
}

TEST_F(SyncTest, AStopInTheOlderHistoryEndsPromptlyWithWholeWrites)
{
    givePullRequests("octo", 160);
    const Instant t0 = now();
    const Instant rs = recentStart(t0);
    // Carries the request count from the worker's hook to the test's thread. A promise can be set
    // only once, so the hook must be removed before another sync reaches the older stage.
    std::promise<std::size_t> reachedOlder;
    onStage = [&](const SyncProgress& p) {
        if (p.stage == S::loadingOlderPullRequests) {
            // The first older search is left without an answer, so the sync is stuck in it until
            // the stop arrives.
            github.failNextSearches({Fault::hold()});
            reachedOlder.set_value(server.requestCount());
        }
    };
    const auto request = this->request("octo", {token("t1", kOctoToken)});
    SyncReport report;
    std::jthread worker([&](std::stop_token stop) { report = run(request, stop); });
    // The count is taken before the older search is sent; one more is the held request. Waiting
    // for it makes sure that the stop hits a request under way and not the gap before it.
    const std::size_t sent = reachedOlder.get_future().get() + 1;
    ASSERT_TRUE(server.waitForRequests(sent));
    worker.request_stop();
    // The join comes before the report is read, because the worker writes it.
    worker.join();

    // Nothing more was sent after the stop; the recent month stays as one whole write.
    EXPECT_EQ(server.requestCount(), sent);
    EXPECT_EQ(report.pullRequestSyncMode, PullRequestSyncMode::fullReconcile);
    // A stopped sync has no error of its own; the step that was cut short reports a malformed
    // response.
    EXPECT_EQ(report.pullRequestError, GitHubError::malformedResponse());
    EXPECT_EQ(report.calendarError, std::nullopt);
    EXPECT_EQ(cachedIDs(), idsBetween("octo", rs, t0));
    const auto state = cache->syncState();
    EXPECT_EQ(state.pullRequestCoverageStart, rs);
    EXPECT_EQ(state.lastFullPullRequestSync, std::nullopt);
    EXPECT_TRUE(state.pullRequestCheckpoints.empty());

    // A sync stopped before it starts sends nothing and changes nothing.
    server.clearLog();
    std::stop_source stopped;
    stopped.request_stop();
    onStage = {};
    const auto none = run(request, stopped.get_token());
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(none.tokenErrors.at("t1"), GitHubError::malformedResponse());
    EXPECT_EQ(none.calendarError, GitHubError::malformedResponse());
    // Even the last sync time is untouched, since the whole state is compared.
    EXPECT_EQ(cache->syncState(), state);

    // The next sync completes the history.
    const auto next = run(request);
    EXPECT_EQ(next.pullRequestError, std::nullopt);
    EXPECT_EQ(cachedIDs(), idsBetween("octo", historyStart(t0), t0));
}

TEST_F(SyncTest, CacheFailuresAreReportedAndKeepTheStoredData)
{
    givePullRequests("octo", 60);
    const std::vector tokens {token("t1", kOctoToken)};
    ASSERT_EQ(run("octo", tokens).pullRequestError, std::nullopt);
    const auto storedIDs = cachedIDs();
    const auto storedCalendar = cache->calendar();
    // A second connection to the cache's own file, used to make its writes fail from inside the
    // database.
    SQLite::Database raw((folder.path() / "cache.sqlite").string(), SQLite::OPEN_READWRITE);

    // A calendar write the database refuses leaves the old calendar; the pull-request step still runs and
    // learns that the calendar did not change. The refused recent write ends that step before the older history.
    raw.exec("CREATE TRIGGER refuseDays BEFORE INSERT ON contribution_days BEGIN SELECT RAISE(ABORT, 'full'); END");
    // Inserts and updates are both refused, so the rewrite of a stored row fails whichever way it
    // is done.
    raw.exec("CREATE TRIGGER refusePRs BEFORE INSERT ON pull_requests BEGIN SELECT RAISE(ABORT, 'full'); END");
    raw.exec("CREATE TRIGGER refusePRUpdates BEFORE UPDATE ON pull_requests BEGIN SELECT RAISE(ABORT, 'full'); END");
    clock.advance(SyncCoordinator::fullReconcileInterval);
    server.clearLog();
    auto report = run("octo", tokens);
    EXPECT_EQ(report.calendarError, GitHubError::malformedResponse());
    EXPECT_EQ(report.pullRequestError, GitHubError::malformedResponse());
    EXPECT_EQ(progress,
        stages({{S::checkingTokens, false}, {S::updatingCalendar, false}, {S::fetchingRecentPullRequests, false}}));
    // Only the recent pair was sent: the refused write ends the step before the older history is
    // searched.
    EXPECT_EQ(searches().size(), 2u);
    EXPECT_EQ(cache->calendar(), storedCalendar);
    EXPECT_EQ(cachedIDs(), storedIDs);

    // A stored state that cannot be read ends every sync before its first stage, touching nothing.
    raw.exec("DROP TRIGGER refuseDays");
    raw.exec("DROP TRIGGER refusePRs");
    raw.exec("DROP TRIGGER refusePRUpdates");
    // The text is still valid JSON, but a number stands where the login's text belongs, so the
    // state cannot be read.
    raw.exec("UPDATE sync_state SET json = '{\"login\": 5}'");
    server.clearLog();
    report = run("octo", tokens);
    EXPECT_EQ(report.login, "octo");
    EXPECT_EQ(report.calendarError, GitHubError::malformedResponse());
    EXPECT_EQ(report.pullRequestSyncMode, std::nullopt);
    EXPECT_TRUE(progress.empty());
    // The owner query goes out before the stored state is read, which is why one request is sent
    // although no stage is announced.
    EXPECT_EQ(server.requestCount(), 1u); // the owner query only
    EXPECT_EQ(cache->calendar(), storedCalendar);
    EXPECT_EQ(cachedIDs(), storedIDs);
}

TEST_F(SyncTest, OwnersAreComparedIgnoringCaseAndAnEmptyOwnerIsSkipped)
{
    const std::string upperToken = "github_pat_11AAAAAAA0Octo";
    github.addAccount("Octo", upperToken);
    givePullRequests("octo", 30);
    // The two owners differ only in case, so both tokens count as verified, nothing is marked
    // incomplete, and the report uses the first token's spelling.
    auto report = run("someone", {token("t1", kOctoToken), token("t2", upperToken)});
    EXPECT_EQ(report.login, "octo");
    EXPECT_EQ(report.verifiedTokenIDs, (std::set<std::string> {"t1", "t2"}));
    EXPECT_TRUE(report.tokenErrors.empty());
    EXPECT_FALSE(cache->syncState().pullRequestResultsIncomplete);

    // GitHub answers properly here but names no owner. The empty name cannot become the account,
    // so the login passed to run is kept and the token counts as a mismatch.
    github.failNextGraphQL({FakeGitHub::Reply::json(R"({"data":{"viewer":{"login":""}}})")});
    report = run("octo", {token("t1", kOctoToken)});
    EXPECT_EQ(report.login, "octo");
    EXPECT_EQ(report.tokenOwners, (std::map<std::string, std::string> {{"t1", ""}}));
    EXPECT_EQ(report.tokenErrors.at("t1"), GitHubError::tokenOwnerMismatch("octo", ""));
    EXPECT_EQ(report.pullRequestError, GitHubError::tokenOwnerMismatch("octo", ""));
    EXPECT_EQ(cache->syncState().calendarSource, CalendarSource::profilePage);
}

// A first sync pages through many searches; all of them, the owner query and the calendar go over one connection.
TEST_F(SyncTest, EveryRequestToAHostInASyncSharesOneConnection)
{
    givePullRequests("octo", 1500);
    const auto first = run("octo", {token("t1", kOctoToken)});
    ASSERT_FALSE(first.pullRequestError);
    // Shows that the history takes many pages; with only a few requests a single connection would
    // say little.
    EXPECT_GT(searches().size(), 10u);
    EXPECT_EQ(server.connectionCount(FakeGitHub::Host::api), 1u);
    // With a verified token the calendar comes from the API, so the web host is not contacted at
    // all.
    EXPECT_EQ(server.connectionCount(FakeGitHub::Host::web), 0u);

    // Username only: the profile page comes from the web host, on a connection of its own.
    const auto usernameOnly = run("octo", {});
    ASSERT_FALSE(usernameOnly.calendarError);
    EXPECT_EQ(server.requests(FakeGitHub::Host::web).size(), 1u);
    EXPECT_EQ(server.connectionCount(FakeGitHub::Host::web), 1u);
    EXPECT_TRUE(server.everyRequestHasGitHubHeaders(kOctoToken));
}
