// The model's moving parts: the gate, the poll loop, one sync on the worker thread, rebuilding and publishing.

#include <algorithm>
#include <cmath>
#include <map>

#include <QLocale>

#include "app/model/AppModel.h"
#include "app/model/SyncRunner.h"
#include "cache/MeasurementCache.h"
#include "model/BuildStamp.h"
#include "platform/PollScheduler.h"
#include "platform/WidgetCenter.h"
#include "snapshot/SharedSnapshot.h"
#include "snapshot/SnapshotBuilder.h"
#include "snapshot/SnapshotNotices.h"
#include "text/Text.h"
#include "text/TimeText.h"

namespace vesk {

namespace {

constexpr Seconds kPollInterval {900};
constexpr Seconds kShortestPoll {60};
constexpr Seconds kLongestBackoff {3600};
constexpr Seconds kAfterReset {5};

// The calendar's first weekday as the builder counts it: 1 = Sunday ... 7 = Saturday (Qt: Monday = 1).
std::int64_t firstWeekday()
{
    return static_cast<std::int64_t>(QLocale().firstDayOfWeek()) % 7 + 1;
}

std::string widgetFolderProblem(const std::string& reason)
{
    return "The widget's shared folder could not be written, so the widget can't update (" + reason
        + "). Quit other copies of Veskograph and check that the folder belongs to you and can be written.";
}

// A fault of the data, which no folder or other copy can mend.
std::string widgetEncodingProblem(const std::string& reason)
{
    return "The widget's data could not be encoded, so the widget can't update (" + reason + ").";
}

} // namespace

// The gate and the poll loop.

void AppModel::refresh(std::function<void()> done)
{
    if (!runner_ || dataRemoved_ || (account().empty() && tokens_.empty())) {
        if (done)
            done();
        return;
    }
    RefreshGate gate = gate_;
    const bool start = gate.request();
    setGate(gate);
    if (!start) {
        if (done)
            done();
        return;
    }
    runGate(std::move(done));
}

void AppModel::runGate(std::function<void()> done)
{
    performSync([this, done = std::move(done)]() mutable {
        RefreshGate gate = gate_;
        const bool again = gate.finish();
        setGate(gate);
        if (again) {
            runGate(std::move(done));
            return;
        }
        if (done)
            done();
        for (auto& waiting : std::exchange(whenIdle_, {}))
            waiting();
    });
}

void AppModel::setGate(RefreshGate gate)
{
    assign(gate_, gate, &AppModel::gateChanged);
}

void AppModel::refreshIfStale(std::function<void()> done)
{
    if (!lastAttempt_ || services_.now() - *lastAttempt_ > staleAttemptAge) {
        refresh(std::move(done));
        return;
    }
    if (done)
        done();
}

void AppModel::pollPass()
{
    if (pollCancelled_)
        return;
    refresh([this] {
        if (!pollCancelled_)
            services_.scheduler->schedule(nextPollDelay());
    });
}

Seconds AppModel::nextPollDelay() const
{
    // Any last report counts here, also one about another account: GitHub's limit is the same.
    if (lastReport_) {
        if (const auto reset = lastReport_->rateLimitReset())
            return std::max(kShortestPoll, (*reset - services_.now()) + kAfterReset);
    }
    if (consecutiveFailures_ <= 0)
        return kPollInterval;
    const double backoff = kShortestPoll.count() * std::pow(2.0, std::min(consecutiveFailures_, 6));
    return std::min(Seconds {backoff}, kLongestBackoff);
}

void AppModel::onWake()
{
    // The deadline first: a poll that fell due during the sleep starts the sync, and the stale check then finds
    // a fresh attempt instead of queueing a second sync behind it.
    services_.scheduler->recheck();
    refreshIfStale();
}

// One sync.

void AppModel::performSync(std::function<void()> done)
{
    const std::string measured = account();
    if (dataRemoved_ || (measured.empty() && tokens_.empty())) {
        done();
        return;
    }
    const Instant now = services_.now();
    assign(lastAttempt_, std::optional<Instant>(now), &AppModel::lastAttemptChanged);
    syncDone_ = std::move(done);
    // Values only, but for the keyring: the worker reads the tokens' values, a round trip to the keyring each,
    // which would hold up the GUI thread for as long.
    syncThread_.post([this, runner = runner_, secrets = services_.secrets, entries = tokenStore_.load(), measured,
                         zone = settings_.timeZone(), now](std::stop_token stop) {
        const SyncRequest request(
            measured, TokenStore::accessTokens(*secrets, entries), zone, now, DashboardSettings::historyDays);
        const auto onProgress = [this](const SyncProgress& progress) {
            if (closing_)
                return;
            std::optional<SnapshotRebuild> rebuild;
            waitOnGuiThread([this, &progress, &rebuild] { rebuild = onSyncProgress(progress); });
            if (rebuild)
                rebuildOnWorker(std::move(*rebuild));
        };
        SyncReport report;
        try {
            report = runner->sync(request, onProgress, stop);
        } catch (const std::exception&) {
            // A runner is not supposed to throw; the gate must still learn that the sync is over.
            report.login = request.login();
            report.calendarError = GitHubError::malformedResponse();
        }
        std::optional<SnapshotRebuild> rebuild;
        waitOnGuiThread([this, &report, &rebuild] { rebuild = onSyncReport(report); });
        if (rebuild)
            rebuild->run();
        QMetaObject::invokeMethod(
            this,
            [this, rebuild = std::move(rebuild)]() mutable {
                if (!closing_)
                    onSyncFinished(std::move(rebuild));
            },
            Qt::QueuedConnection);
    });
}

void AppModel::waitOnGuiThread(const std::function<void()>& step)
{
    if (closing_)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, &step] {
            if (!closing_)
                step();
        },
        Qt::BlockingQueuedConnection);
}

void AppModel::rebuildOnWorker(SnapshotRebuild rebuild)
{
    rebuild.run();
    // Waiting keeps the order: the sync writes again only once this rebuild is in.
    waitOnGuiThread([this, &rebuild] { takeRebuild(std::move(rebuild)); });
}

std::optional<SnapshotRebuild> AppModel::onSyncProgress(const SyncProgress& progress)
{
    if (dataRemoved_)
        return std::nullopt;
    assign(syncStage_, std::optional<SyncStage>(progress.stage), &AppModel::syncStageChanged);
    // A first sync can take minutes; its owner check decides the token states from the first request on.
    if (progress.tokensChecked) {
        takeTokenOwners(*progress.tokensChecked);
        assign(lastReport_, progress.tokensChecked, &AppModel::lastReportChanged);
    }
    if (!progress.cacheChanged && !progress.tokensChecked)
        return std::nullopt;
    return prepareRebuild();
}

void AppModel::takeTokenOwners(const SyncReport& report)
{
    std::map<std::string, std::optional<std::string>> owners(report.tokenOwners.begin(), report.tokenOwners.end());
    for (const auto& [id, error] : report.tokenErrors)
        if (error.kind() == GitHubError::Case::unauthorized)
            owners[id] = std::nullopt;
    tokenStore_.updateOwners(owners);
    assign(tokens_, tokenStore_.load(), &AppModel::tokensChanged);
}

std::optional<SnapshotRebuild> AppModel::onSyncReport(const SyncReport& report)
{
    assign(syncStage_, std::optional<SyncStage>(), &AppModel::syncStageChanged);
    // A sync stopped by data removal leaves no trace: no owners, no report, no snapshot, no notification.
    if (dataRemoved_)
        return std::nullopt;
    takeTokenOwners(report);
    assign(lastReport_, std::optional<SyncReport>(report), &AppModel::lastReportChanged);
    const bool failed = report.calendarError || report.pullRequestError;
    assign(consecutiveFailures_, failed ? consecutiveFailures_ + 1 : 0, &AppModel::consecutiveFailuresChanged);
    return prepareRebuild();
}

void AppModel::onSyncFinished(std::optional<SnapshotRebuild> rebuild)
{
    auto done = std::exchange(syncDone_, {});
    if (dataRemoved_) {
        done();
        return;
    }
    if (rebuild)
        takeRebuild(std::move(*rebuild));
    // Everything the sync and the rebuild read is in the snapshot now; the pages stay in the file.
    if (cache_)
        cache_->releaseMemory();
    const auto current = currentReport();
    const bool confirmed = current && current->tokenVerified && !current->pullRequestError;
    quotaNotifier_.notify(snapshot_.quota, settings_.goal, settings_.repositories, settings_.timeZone(), confirmed);
    updateStartupProblems();
    done();
}

// Rebuilding and publishing.

std::optional<GitHubError> AppModel::tokenErrorShown(
    const TokenEntry& entry, const std::string& account, const std::optional<SyncReport>& current) const
{
    if (current) {
        if (const auto error = current->tokenErrors.find(entry.id); error != current->tokenErrors.end())
            return error->second;
    }
    // While no account is known, a rejection still shows (as it does in tokenState).
    if (account.empty() && lastReport_) {
        const auto error = lastReport_->tokenErrors.find(entry.id);
        if (error != lastReport_->tokenErrors.end() && error->second.kind() == GitHubError::Case::unauthorized)
            return error->second;
    }
    return std::nullopt;
}

std::vector<std::string> AppModel::problems(const std::vector<std::string>& startup) const
{
    std::vector<std::string> problems = startup;
    if (keychainProblem_)
        problems.push_back(*keychainProblem_);
    const auto measured = account();
    const auto current = currentReport();
    // An empty account is no username anybody typed: while none is set, its "invalid username" says nothing.
    if (current && current->calendarError
        && !(current->login.empty() && current->calendarError->kind() == GitHubError::Case::invalidLogin))
        problems.push_back(current->calendarError->message());
    for (const auto& entry : tokens_) {
        const auto error = tokenErrorShown(entry, measured, current);
        if (!error)
            continue;
        if (tokens_.size() >= 2)
            problems.push_back("Token \u201C" + entry.label + "\u201D: " + error->message());
        else
            problems.push_back(error->message());
    }
    // A pull-request failure of a sync that verified no token says nothing about the data.
    if (current && current->tokenVerified && current->pullRequestError)
        problems.push_back(current->pullRequestError->message());
    for (auto& problem : problems) // the keyring's texts and token labels come from outside
        problem = text::validUtf8(problem);
    return problems;
}

void AppModel::setReadFailure(const std::string& reason)
{
    startupErrorIsReadFailure_ = true;
    assign(startupError_, std::optional<std::string>("Could not read the local cache: " + text::validUtf8(reason)),
        &AppModel::startupErrorChanged);
    updateStartupProblems();
}

std::optional<SnapshotRebuild> AppModel::prepareRebuild()
{
    if (!cache_ || dataRemoved_)
        return std::nullopt;
    SnapshotRebuild rebuild;
    rebuild.cache = cache_;
    rebuild.builder = builder_;
    rebuild.account = account();
    // The measured account, not the username: with tokens and no username the dashboard would otherwise keep
    // its placeholder after GitHub confirmed the owner. The stored settings keep their empty username.
    rebuild.settings = settings_;
    rebuild.settings.login = rebuild.account;
    rebuild.tokenUsable = tokenUsable();
    rebuild.checkingTokens = checksTokens();
    // Built only when the cache reads, which ends an earlier read failure: its text is not among the notices.
    rebuild.problems = problems(startupProblemsWith(startupErrorIsReadFailure_ ? std::nullopt : startupError_));
    rebuild.now = services_.now();
    rebuild.firstWeekday = firstWeekday();
    rebuild.locale = text::defaultLocaleID();
    if (recordsRead_ && recordsRead_->second == rebuild.account)
        rebuild.recordsVersion = recordsRead_->first;
    rebuild.generation = ++rebuildGeneration_;
    return rebuild;
}

void AppModel::takeRebuild(SnapshotRebuild rebuild)
{
    if (rebuild.generation != rebuildGeneration_ || dataRemoved_)
        return;
    if (rebuild.failure) {
        setReadFailure(*rebuild.failure);
        return;
    }
    builder_ = std::move(rebuild.builder);
    if (rebuild.records) {
        assign(records_, std::move(*rebuild.records), &AppModel::recordsChanged);
        recordsRead_.emplace(rebuild.readVersion, rebuild.account);
    }
    // The cache reads again: an earlier read failure is over. An open failure never gets here.
    if (startupErrorIsReadFailure_) {
        startupErrorIsReadFailure_ = false;
        assign(startupError_, std::optional<std::string>(), &AppModel::startupErrorChanged);
    }
    updateStartupProblems();
    assign(snapshot_, std::move(rebuild.snapshot), &AppModel::snapshotChanged);
    const Metric metric = snapshot_.quota && settings_.goal ? settings_.goal->metric : snapshot_.metric;
    assign(menuBarMetric_, metric, &AppModel::menuBarMetricChanged);
    publishToWidget();
}

void AppModel::rebuildSnapshot()
{
    if (auto rebuild = prepareRebuild()) {
        rebuild->run();
        takeRebuild(std::move(*rebuild));
    }
}

void AppModel::publishToWidget()
{
    if (dataRemoved_)
        return;
    DashboardSnapshot stamped = snapshot_;
    stamped.writerBuild = BuildStamp::current();
    SharedSnapshot::WriteResult result;
    try {
        result = SharedSnapshot::write(stamped);
    } catch (const SharedSnapshot::EncodingError& error) {
        assign(widgetProblem_, std::optional<std::string>(widgetEncodingProblem(text::validUtf8(error.what()))),
            &AppModel::widgetProblemChanged);
        return;
    } catch (const std::exception& error) {
        assign(widgetProblem_, std::optional<std::string>(widgetFolderProblem(text::validUtf8(error.what()))),
            &AppModel::widgetProblemChanged);
        return;
    }
    switch (result) {
    case SharedSnapshot::WriteResult::written:
        services_.widgets->reloadAllTimelines();
        break;
    case SharedSnapshot::WriteResult::unchanged:
        break;
    case SharedSnapshot::WriteResult::noContainer:
        assign(widgetProblem_,
            std::optional<std::string>(
                widgetFolderProblem("no shared folder: neither XDG_DATA_HOME nor HOME names an absolute path")),
            &AppModel::widgetProblemChanged);
        return;
    }
    assign(widgetProblem_, std::optional<std::string>(), &AppModel::widgetProblemChanged);
}

} // namespace vesk
