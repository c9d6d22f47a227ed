#include "sync/SyncCoordinator.h"

#include <exception>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cache/MeasurementCache.h"
#include "github/GitHubError.h"
#include "github/PullRequestFetch.h"
#include "model/AccountResolver.h"
#include "model/CalendarDay.h"

namespace vesk {

namespace {

// The error a failed step records: a GitHubError as thrown, anything else (a database error, bad input to the
// cache, a cancelled request or limiter wait) as malformedResponse. Call only inside a catch block.
GitHubError currentError()
{
    try {
        throw;
    } catch (const GitHubError& error) {
        return error;
    } catch (...) {
        return GitHubError::malformedResponse();
    }
}

bool stopsTheLoop(const GitHubError& error)
{
    return error.kind() == GitHubError::Case::offline || error.kind() == GitHubError::Case::rateLimited;
}

Instant startOfDay(Instant now, const TimeZone& zone, std::int64_t daysBack)
{
    return CalendarDay::containing(now, zone).adding(-daysBack).start(zone);
}

// What one search with each verified token gave: the fetches that succeeded, in token order, a checkpoint at
// `now` for every id whose searches all succeeded, and the last failure.
struct TokenPass {
    std::vector<PullRequestFetch> fetches;
    std::map<std::string, Instant> checkpoints;
    std::optional<GitHubError> error;
};

// Runs `search` with each token in turn. A failure is recorded and the next token tried, except that being
// offline or rate limited ends the pass. Tokens sharing an id share one checkpoint, so the id keeps its old one
// when any of them failed.
template <typename Search>
TokenPass searchWithEachToken(const std::vector<AccessToken>& tokens, Instant now, Search search)
{
    TokenPass pass;
    std::set<std::string> failedIDs;
    for (const auto& token : tokens) {
        try {
            pass.fetches.push_back(search(token));
            pass.checkpoints[token.id()] = now;
        } catch (...) {
            pass.error = currentError();
            failedIDs.insert(token.id());
            if (stopsTheLoop(*pass.error))
                break;
        }
    }
    for (const auto& id : failedIDs)
        pass.checkpoints.erase(id);
    return pass;
}

} // namespace

struct SyncCoordinator::Run {
    const SyncRequest& request;
    const ProgressHandler& onProgress;
    std::stop_token stop;
    SyncReport report;
    std::string account;
    std::vector<AccessToken> verified;
    Instant historyStart {};
    bool calendarChanged = false;
    bool someTokensUnverified = false;

    void progress(SyncStage stage, bool cacheChanged, std::optional<SyncReport> tokensChecked = std::nullopt) const
    {
        if (!onProgress)
            return;
        try {
            onProgress(SyncProgress {stage, cacheChanged, std::move(tokensChecked)});
        } catch (...) {
            // The handler must not fail; the sync goes on as if it had returned.
        }
    }
};

SyncCoordinator::SyncCoordinator(GitHubClient client, std::shared_ptr<MeasurementCache> cache)
    : client_(std::move(client))
    , cache_(std::move(cache))
{ }

SyncReport SyncCoordinator::sync(const SyncRequest& request, const ProgressHandler& onProgress, std::stop_token stop)
{
    Run run {request, onProgress, std::move(stop), {}, {}, {}, {}, false, false};
    try {
        syncAccount(run);
    } catch (...) {
        // Every step records its own failures; this only keeps the promise never to throw (for example when the
        // history start lies outside the calendar's range).
        const auto error = currentError();
        if (!run.report.calendarError)
            run.report.calendarError = error;
        else if (!run.report.pullRequestError)
            run.report.pullRequestError = error;
    }
    return std::move(run.report);
}

void SyncCoordinator::syncAccount(Run& run)
{
    const SyncRequest& request = run.request;
    SyncReport& report = run.report;
    for (const auto& token : request.tokens())
        report.checkedTokenIDs.insert(token.id());

    // Token owners, one after another; one token's failure does not stop the others.
    for (const auto& token : request.tokens()) {
        try {
            report.tokenOwners[token.id()] = client_.viewerLogin(token.value(), run.stop);
        } catch (...) {
            report.tokenErrors.insert_or_assign(token.id(), currentError());
        }
    }

    std::vector<std::optional<std::string>> owners;
    for (const auto& token : request.tokens()) {
        const auto it = report.tokenOwners.find(token.id());
        owners.push_back(it == report.tokenOwners.end() ? std::nullopt : std::optional(it->second));
    }
    run.account = AccountResolver::account(owners, request.login());
    report.login = run.account;

    if (!GitHubClient::isValidLogin(run.account)) {
        report.calendarError = GitHubError::invalidLogin();
        return;
    }

    // A cache of another account (or of none yet) is emptied before anything is reported.
    try {
        const SyncState state = cache_->syncState();
        if (!state.login || !AccountResolver::same(*state.login, run.account))
            cache_->reset(run.account);
    } catch (...) {
        report.calendarError = GitHubError::malformedResponse();
        return;
    }

    run.historyStart = startOfDay(request.now(), request.timeZone(), request.historyDays());
    run.progress(SyncStage::checkingTokens, false);

    for (const auto& token : request.tokens()) {
        const auto it = report.tokenOwners.find(token.id());
        if (it == report.tokenOwners.end())
            continue;
        if (AccountResolver::same(it->second, run.account)) {
            run.verified.push_back(token);
            report.verifiedTokenIDs.insert(token.id());
        } else {
            report.tokenErrors.insert_or_assign(token.id(), GitHubError::tokenOwnerMismatch(run.account, it->second));
        }
    }
    report.tokenVerified = !run.verified.empty();
    if (!report.tokenVerified && !request.tokens().empty()) {
        const auto it = report.tokenErrors.find(request.tokens().front().id());
        if (it != report.tokenErrors.end())
            report.pullRequestError = it->second;
    }

    run.progress(SyncStage::updatingCalendar, false, report);

    // A failed fetch writes nothing, so the stored calendar stays as it was.
    try {
        const bool viaGraphQL = !run.verified.empty();
        const auto days = viaGraphQL ? client_.contributionCalendar(
                              run.account, run.verified.front().value(), run.historyStart, request.now(), run.stop)
                                     : client_.profileCalendar(run.account, run.stop);
        cache_->replaceCalendar(
            days, viaGraphQL ? CalendarSource::graphQL : CalendarSource::profilePage, request.now());
        run.calendarChanged = true;
    } catch (...) {
        report.calendarError = currentError();
    }

    if (run.verified.empty())
        return;
    run.someTokensUnverified = run.verified.size() < request.tokens().size();
    syncPullRequests(run);
}

void SyncCoordinator::syncPullRequests(Run& run)
{
    SyncState state;
    try {
        state = cache_->syncState();
    } catch (...) {
        run.report.pullRequestError = currentError();
        return;
    }

    if (needsFullReconcile(state, run.verified, run.historyStart, run.request.now())) {
        run.report.pullRequestSyncMode = PullRequestSyncMode::fullReconcile;
        try {
            reconcilePullRequests(run);
        } catch (...) {
            run.report.pullRequestError = currentError();
        }
        return;
    }

    run.report.pullRequestSyncMode = PullRequestSyncMode::changesOnly;
    run.progress(SyncStage::fetchingPullRequestChanges, run.calendarChanged);
    fetchPullRequestChanges(run, state);
}

bool SyncCoordinator::needsFullReconcile(
    const SyncState& state, const std::vector<AccessToken>& tokens, Instant historyStart, Instant now)
{
    if (!state.lastFullPullRequestSync || !state.pullRequestCoverageStart)
        return true;
    if (historyStart < *state.pullRequestCoverageStart)
        return true;
    if (now - *state.lastFullPullRequestSync >= fullReconcileInterval)
        return true;
    for (const auto& token : tokens)
        if (!state.pullRequestCheckpoints.contains(token.id()))
            return true;
    return false;
}

void SyncCoordinator::reconcilePullRequests(Run& run)
{
    const SyncRequest& request = run.request;
    const Instant now = request.now();
    const Instant recentStart = std::max(startOfDay(now, request.timeZone(), recentDays), run.historyStart);

    run.progress(SyncStage::fetchingRecentPullRequests, run.calendarChanged);

    // Any failure here ends the pass before anything is written.
    std::vector<PullRequestFetch> fetches;
    for (const auto& token : run.verified)
        fetches.push_back(client_.authoredPullRequests(run.account, token, recentStart, now, run.stop));
    const PullRequestFetch recent = PullRequestFetch::merged(fetches);

    if (recentStart == run.historyStart) {
        std::map<std::string, Instant> checkpoints;
        for (const auto& token : run.verified)
            checkpoints[token.id()] = now;
        cache_->replacePullRequests(
            recent.records, run.historyStart, recent.isIncomplete || run.someTokensUnverified, checkpoints, now);
        return;
    }

    // The recent days reach the cache (and the views) before the long older history is searched.
    cache_->upsertPullRequests(recent.records, recentStart, recent.isIncomplete, {}, now);
    run.progress(SyncStage::loadingOlderPullRequests, true);

    const Instant olderEnd = recentStart - Seconds {1};
    auto older = searchWithEachToken(run.verified, now, [&](const AccessToken& token) {
        return client_.authoredPullRequests(run.account, token, run.historyStart, olderEnd, run.stop);
    });
    fetches.insert(
        fetches.end(), std::make_move_iterator(older.fetches.begin()), std::make_move_iterator(older.fetches.end()));
    const PullRequestFetch all = PullRequestFetch::merged(fetches);

    if (!older.error) {
        cache_->replacePullRequests(
            all.records, run.historyStart, all.isIncomplete || run.someTokensUnverified, older.checkpoints, now);
        return;
    }
    // Only part of the history was searched: merge what came in, keep the rest, and leave the last full
    // reconcile as it was so that the next sync tries again.
    cache_->upsertPullRequests(all.records, recentStart, all.isIncomplete, older.checkpoints, now);
    run.report.pullRequestError = older.error;
}

void SyncCoordinator::fetchPullRequestChanges(Run& run, const SyncState& state)
{
    const Instant now = run.request.now();
    const auto pass = searchWithEachToken(run.verified, now, [&](const AccessToken& token) {
        Instant checkpoint = run.historyStart;
        if (const auto it = state.pullRequestCheckpoints.find(token.id()); it != state.pullRequestCheckpoints.end())
            checkpoint = it->second;
        else if (state.lastFullPullRequestSync)
            checkpoint = *state.lastFullPullRequestSync;
        return client_.updatedPullRequests(run.account, token, checkpoint - changesOverlap, now, run.stop);
    });
    const PullRequestFetch changes = PullRequestFetch::merged(pass.fetches);

    // The search by update time also finds old pull requests that were merely touched; they stay out.
    std::vector<PullRequestRecord> kept;
    for (const auto& record : changes.records)
        if (record.createdAt >= run.historyStart || (record.mergedAt && *record.mergedAt >= run.historyStart))
            kept.push_back(record);

    try {
        cache_->upsertPullRequests(kept, run.historyStart, changes.isIncomplete, pass.checkpoints, now);
    } catch (...) {
        run.report.pullRequestError = currentError();
        return;
    }
    if (pass.error)
        run.report.pullRequestError = pass.error;
}

} // namespace vesk
