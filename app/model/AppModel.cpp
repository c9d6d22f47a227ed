#include "app/model/AppModel.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/model/SyncRunner.h"
#include "cache/MeasurementCache.h"
#include "model/AccountResolver.h"
#include "model/ConnectionLabel.h"
#include "model/PullRequestScope.h"
#include "platform/PollScheduler.h"
#include "platform/WakeMonitor.h"
#include "text/Text.h"

namespace vesk {

namespace {

// Calls `painted` once, right after the first frame a widget paints (the whole frame: the call waits behind it
// and behind what it posted), or after a time-out.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(std::function<void()> painted)
        : painted_(std::move(painted))
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(std::chrono::seconds {1}, this, [this] { finish(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window's own paint: widgets rendered into pictures get paint events too.
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()
            && !queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this, [this] { QTimer::singleShot(0, this, [this] { finish(); }); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void finish()
    {
        if (auto painted = std::exchange(painted_, {})) {
            QCoreApplication::instance()->removeEventFilter(this);
            painted();
            deleteLater();
        }
    }

    std::function<void()> painted_;
    bool queued_ = false;
};

} // namespace

AppModel::AppModel(AppServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , defaults_(*services_.defaults)
    , tokenStore_(defaults_, *services_.secrets)
    , quotaNotifier_(defaults_, *services_.notifications, services_.now)
{
    loadSettings();
    // A list left too long by an earlier run is bounded now, not only at the first save: every write of the
    // defaults rewrites it, and every start reads it.
    keepSetAsideSettings(std::nullopt);
    tokens_ = tokenStore_.load();
    ignoredTokenEntries_ = tokenStore_.ignoredEntries();
    allowsClassicTokens_ = defaults_.boolValue(kClassicTokensKey, false);
    parkedGoal_ = storedParkedGoal();
    openCache();
    updateStartupProblems();
    rebuildSnapshot();
    quotaNotifier_.openWindow = [this] { showMainWindow(); };

    connect(services_.scheduler.get(), &PollScheduler::due, this, &AppModel::pollPass);
    QMetaObject::invokeMethod(this, &AppModel::firstPollPass, Qt::QueuedConnection);
    connect(services_.wake.get(), &WakeMonitor::woke, this, &AppModel::onWake);
    // A settings write that fails on the store's writer shows among the start-up problems.
    defaults_.setProblemListener([this] {
        QMetaObject::invokeMethod(
            this, [this] { updateStartupProblems(); }, Qt::QueuedConnection);
    });
}

AppModel::~AppModel()
{
    defaults_.setProblemListener({});
    defaults_.flush(); // a quit keeps the last settings written
    stopWorker();
}

void AppModel::stopWorker()
{
    // The flag first: from now on a progress call from the worker is answered without acting on it. Then the
    // sync is stopped, and the calls it still has queued here are delivered (and do nothing) until it returns,
    // so the join below never waits for a worker that waits for this thread.
    closing_ = true;
    syncThread_.requestStop();
    while (syncThread_.busy()) {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    syncThread_.shutdown();
}

// Start-up.

void AppModel::firstPollPass()
{
    // The first sync reads the keyring, a round trip to another process, on this thread: a window shown at start
    // gets its first frame before that wait.
    const auto windows = QGuiApplication::topLevelWindows();
    if (std::any_of(windows.begin(), windows.end(), [](const QWindow* window) { return window->isVisible(); })) {
        auto* waiting = new FirstPaint([model = QPointer<AppModel>(this)] {
            if (model)
                model->pollPass();
        });
        connect(this, &QObject::destroyed, waiting, &QObject::deleteLater);
        return;
    }
    pollPass();
}

void AppModel::loadSettings()
{
    const auto stored = defaults_.value(kSettingsKey);
    if (!stored)
        return;
    std::string text;
    std::string error;
    if (stored->is_string()) {
        auto decoded = DashboardSettings::decodeStored(stored->get<std::string>());
        if (decoded.settings) {
            settings_ = std::move(*decoded.settings);
            return;
        }
        text = std::move(decoded.raw);
        error = std::move(decoded.error);
    } else {
        text = stored->dump();
        error = "the stored value is not a text";
    }
    unreadableSettings_ = SetAside {std::move(text), error, services_.now()};
    setAsideNotice_ = "The saved settings could not be read (" + error
        + "), so the defaults are in use. The unreadable settings are kept in the defaults under \u201C"
        + kSettingsSetAsideKey + "\u201D.";
}

Goal AppModel::storedParkedGoal() const
{
    if (const auto stored = defaults_.value(kParkedGoalKey)) {
        try {
            return Goal::fromJson(*stored);
        } catch (const DecodingError&) { }
    }
    return Goal {Metric::prsMerged, 3};
}

void AppModel::openCache()
{
    try {
        cache_ = std::make_shared<MeasurementCache>(services_.cachePath());
        runner_ = services_.makeSyncRunner(cache_);
    } catch (const std::exception& error) {
        cache_.reset();
        runner_.reset();
        startupError_ = "The local cache could not be opened: " + text::validUtf8(error.what());
    }
}

// Persistence.

void AppModel::setSettings(DashboardSettings settings)
{
    if (settings == settings_)
        return;
    const DashboardSettings previous = std::exchange(settings_, std::move(settings));
    emit settingsChanged();
    saveSettings();
    const bool loginChanged = settings_.login != previous.login;
    if (loginChanged)
        assign(lastReport_, std::optional<SyncReport>(), &AppModel::lastReportChanged);
    rebuildSnapshot();
    if (loginChanged || settings_.timeZoneID != previous.timeZoneID)
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
}

void AppModel::saveSettings()
{
    if (dataRemoved_)
        return;
    std::string text;
    try {
        text = settings_.encoded();
    } catch (const std::exception&) {
        return; // a text that is not UTF-8 cannot be stored; what is stored stays
    }
    if (unreadableSettings_)
        keepSetAsideSettings(std::exchange(unreadableSettings_, std::nullopt));
    // Off the GUI thread: the settings change with every pause of a colour drag, and a flush to disk can take
    // longer than a frame.
    defaults_.setValueSoon(kSettingsKey, text);
    updateStartupProblems();
}

namespace {

// A set-aside entry within the bound: a larger one keeps the start of its text (or of its JSON, when it has no
// text), its full length, and its error and time cut short.
Json boundedSetAside(const Json& entry)
{
    constexpr std::size_t kNoteBytes = 1024;
    const std::string whole = entry.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (whole.size() <= AppModel::kSetAsideTextBytes)
        return entry;
    const bool ours = entry.is_object() && entry.contains("text") && entry["text"].is_string();
    const std::string& text = ours ? entry["text"].get_ref<const std::string&>() : whole;
    // An entry bounded before keeps the full length it was given then: bounding it again changes nothing.
    const bool cutBefore = ours && entry.contains("textBytes") && entry["textBytes"].is_number_unsigned();
    Json bounded {{"text", std::string(text::leadingBytes(text, AppModel::kSetAsideTextBytes))},
        {"textBytes", cutBefore ? std::max(entry["textBytes"].get<std::size_t>(), text.size()) : text.size()}};
    for (const char* key : {"error", "at"}) {
        if (ours && entry.contains(key) && entry[key].is_string())
            bounded[key] = std::string(text::leadingBytes(entry[key].get_ref<const std::string&>(), kNoteBytes));
    }
    return bounded;
}

} // namespace

void AppModel::keepSetAsideSettings(std::optional<SetAside> added)
{
    // A list, so that settings set aside in an earlier run are not replaced.
    const auto earlier = defaults_.value(kSettingsSetAsideKey);
    if (!earlier && !added)
        return;
    Json kept = Json::array();
    if (earlier)
        kept = earlier->is_array() ? *earlier : Json::array({*earlier});
    if (added)
        kept.push_back(Json {{"text", added->text}, {"error", added->error}, {"at", iso8601Text(added->at)}});
    Json bounded = Json::array();
    const std::size_t first = kept.size() > kKeptSetAsideSettings ? kept.size() - kKeptSetAsideSettings : 0;
    for (std::size_t i = first; i < kept.size(); ++i)
        bounded.push_back(boundedSetAside(kept[i]));
    if (!earlier || bounded != *earlier)
        defaults_.setValue(kSettingsSetAsideKey, bounded);
}

void AppModel::setParkedGoal(Goal goal)
{
    assign(parkedGoal_, goal, &AppModel::parkedGoalChanged);
    if (dataRemoved_)
        return;
    defaults_.setValue(kParkedGoalKey, goal.toJson());
    updateStartupProblems();
}

void AppModel::setAllowsClassicTokens(bool allowed)
{
    assign(allowsClassicTokens_, allowed, &AppModel::allowsClassicTokensChanged);
    if (dataRemoved_)
        return;
    defaults_.setValue(kClassicTokensKey, allowed);
    updateStartupProblems();
}

void AppModel::setOpenWindowAction(OpenWindowAction action)
{
    openWindowAction_ = std::move(action);
    emit openWindowActionChanged();
}

void AppModel::updateStartupProblems()
{
    assign(startupProblems_, startupProblemsWith(startupError_), &AppModel::startupProblemsChanged);
}

std::vector<std::string> AppModel::startupProblemsWith(const std::optional<std::string>& startupError) const
{
    std::vector<std::string> problems = services_.problems;
    if (startupError)
        problems.push_back(*startupError);
    if (auto stored = defaults_.problem(); !stored.empty())
        problems.push_back(std::move(stored));
    if (!setAsideNotice_.empty())
        problems.push_back(setAsideNotice_);
    if (ignoredTokenEntries_ > 0)
        problems.push_back("Only the first " + std::to_string(TokenStore::kMaxEntries)
            + " saved tokens are used; the other " + std::to_string(ignoredTokenEntries_)
            + " in the list were ignored.");
    // The platform's problems quote libraries and paths: shown and published only as UTF-8.
    for (auto& problem : problems)
        problem = text::validUtf8(problem);
    return problems;
}

// Derived values.

std::string AppModel::account() const
{
    std::vector<std::optional<std::string>> owners;
    owners.reserve(tokens_.size());
    for (const auto& entry : tokens_)
        owners.push_back(entry.owner);
    return AccountResolver::account(owners, settings_.login);
}

bool AppModel::hasConfirmedOwner() const
{
    return std::any_of(tokens_.begin(), tokens_.end(), [](const TokenEntry& entry) { return entry.owner.has_value(); });
}

std::optional<SyncReport> AppModel::currentReport() const
{
    if (lastReport_ && AccountResolver::same(lastReport_->login, account()))
        return lastReport_;
    return std::nullopt;
}

TokenState AppModel::tokenState(const TokenEntry& entry) const
{
    const auto measured = account();
    // With no account the core rule always says "checking"; a token GitHub rejected would then hide its own
    // failure for good, since clearing its owner is what emptied the account.
    if (measured.empty() && lastReport_) {
        const auto error = lastReport_->tokenErrors.find(entry.id);
        if (error != lastReport_->tokenErrors.end() && error->second.kind() == GitHubError::Case::unauthorized)
            return TokenState::rejected();
    }
    const auto current = currentReport();
    return TokenState::resolve(
        entry.id, entry.owner, measured, current ? std::optional<TokenReport>(*current) : std::nullopt);
}

std::vector<TokenState> AppModel::tokenStates() const
{
    std::vector<TokenState> states;
    states.reserve(tokens_.size());
    for (const auto& entry : tokens_)
        states.push_back(tokenState(entry));
    return states;
}

bool AppModel::checksTokens() const
{
    const auto states = tokenStates();
    return std::any_of(states.begin(), states.end(),
        [](const TokenState& state) { return state.kind() == TokenState::Case::checking; });
}

bool AppModel::tokenUsable() const
{
    const auto states = tokenStates();
    return std::any_of(states.begin(), states.end(), [](const TokenState& state) { return state.counts(); });
}

std::string AppModel::connectionSummary() const
{
    const auto counting = countingTokens();
    return ConnectionLabel::describe(counting.fineGrained, counting.classic, counting.checking);
}

std::string AppModel::tokenSourcePhrase() const
{
    const auto counting = countingTokens();
    return ConnectionLabel::source(counting.fineGrained, counting.classic);
}

AppModel::TokenCounts AppModel::countingTokens() const
{
    TokenCounts counts;
    const auto states = tokenStates();
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        if (states[i].counts())
            ++(tokens_[i].kind == AccessToken::Kind::classic ? counts.classic : counts.fineGrained);
        if (states[i].kind() == TokenState::Case::checking)
            ++counts.checking;
    }
    return counts;
}

std::string AppModel::menuBarTitle() const
{
    if (snapshot_.quota)
        return std::to_string(snapshot_.quota->count) + "/" + std::to_string(snapshot_.quota->target);
    if (snapshot_.todayCount)
        return std::to_string(*snapshot_.todayCount);
    return "\u2013";
}

std::string AppModel::menuBarHelp() const
{
    if (snapshot_.quota)
        return snapshot_.quota->headline;
    if (!snapshot_.todayCount)
        return std::string(title(menuBarMetric_)) + ": no data yet";
    return "Today so far: " + std::to_string(*snapshot_.todayCount) + " " + std::string(unit(snapshot_.metric));
}

std::string AppModel::refreshTitle() const
{
    if (!gate_.isRunning())
        return "Refresh Now";
    return syncStage_ ? std::string(label(*syncStage_)) : "Refreshing\u2026";
}

std::vector<PullRequestRecord> AppModel::pullRequests(const CalendarDay& day) const
{
    if (settings_.metric == Metric::contributions || !tokenUsable())
        return {};
    const std::set<std::string> repositories(settings_.repositories.begin(), settings_.repositories.end());
    return PullRequestScope(settings_.metric, repositories, settings_.timeZone()).evidence(day, records_);
}

void AppModel::showMainWindow()
{
    if (openWindowAction_)
        openWindowAction_(kMainWindowID);
    emit applicationActivationRequested();
}

} // namespace vesk
