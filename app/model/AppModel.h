#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "app/model/AppServices.h"
#include "app/model/SealableDefaultsStore.h"
#include "app/model/SnapshotRebuild.h"
#include "app/model/SyncThread.h"
#include "model/CalendarDay.h"
#include "model/Instant.h"
#include "model/Metric.h"
#include "model/PullRequestRecord.h"
#include "model/RefreshGate.h"
#include "model/TokenState.h"
#include "platform/QuotaNotifier.h"
#include "platform/TokenEntry.h"
#include "platform/TokenStore.h"
#include "settings/DashboardSettings.h"
#include "settings/Goal.h"
#include "snapshot/DashboardSnapshot.h"
#include "snapshot/SnapshotBuilder.h"
#include "sync/SyncProgress.h"
#include "sync/SyncReport.h"
#include "sync/SyncStage.h"

namespace vesk {

class MeasurementCache;
class SyncRunner;

// What adding a token came to. `reason` says why for notSaved (an empty value, or the token store's own reason)
// and is empty otherwise.
struct TokenAddOutcome {
    enum class Case { added = 0, alreadySaved = 1, classicNotAllowed = 2, notSaved = 3 };

    Case kind = Case::notSaved;
    std::string reason;

    bool operator==(const TokenAddOutcome&) const = default;
};

// The application's one central state, on the GUI thread: the settings, the saved tokens, the snapshot every
// view and the widget draw, the refresh gate and what the last sync reported. Screens read its fields, listen
// to their change signals (each emitted only when the value really changed) and call its operations; they never
// reach the cache, the sync or the keyring themselves.
//
// Syncs run on the model's one worker thread; the request carries values only. Progress comes back through a
// blocking queued call (the sync waits while the GUI thread handles it), the report through a queued one. The
// GUI thread never waits for the worker, except when the model is destroyed: it then stops the sync, answers
// any progress call still queued without acting on it, and joins the thread.
//
// Derived values (account, tokenUsable, menuBarTitle and the rest) have no signals of their own: they change
// only with the fields they are computed from.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(vesk::DashboardSettings settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(vesk::DashboardSnapshot snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(vesk::Metric menuBarMetric READ menuBarMetric NOTIFY menuBarMetricChanged)
    Q_PROPERTY(std::vector<vesk::PullRequestRecord> records READ records NOTIFY recordsChanged)
    Q_PROPERTY(vesk::RefreshGate gate READ gate NOTIFY gateChanged)
    Q_PROPERTY(std::optional<vesk::SyncStage> syncStage READ syncStage NOTIFY syncStageChanged)
    Q_PROPERTY(vesk::Goal parkedGoal READ parkedGoal WRITE setParkedGoal NOTIFY parkedGoalChanged)
    Q_PROPERTY(std::vector<vesk::TokenEntry> tokens READ tokens NOTIFY tokensChanged)
    Q_PROPERTY(bool allowsClassicTokens READ allowsClassicTokens WRITE setAllowsClassicTokens NOTIFY
            allowsClassicTokensChanged)
    Q_PROPERTY(std::optional<vesk::SyncReport> lastReport READ lastReport NOTIFY lastReportChanged)
    Q_PROPERTY(std::optional<vesk::Instant> lastAttempt READ lastAttempt NOTIFY lastAttemptChanged)
    Q_PROPERTY(std::optional<std::string> startupError READ startupError NOTIFY startupErrorChanged)
    Q_PROPERTY(std::vector<std::string> startupProblems READ startupProblems NOTIFY startupProblemsChanged)
    Q_PROPERTY(std::optional<std::string> widgetProblem READ widgetProblem NOTIFY widgetProblemChanged)
    Q_PROPERTY(std::optional<std::string> keychainProblem READ keychainProblem NOTIFY keychainProblemChanged)
    Q_PROPERTY(bool dataRemoved READ dataRemoved NOTIFY dataRemovedChanged)
    Q_PROPERTY(int consecutiveFailures READ consecutiveFailures NOTIFY consecutiveFailuresChanged)

public:
    static constexpr const char* kSettingsKey = "settings";
    static constexpr const char* kClassicTokensKey = "allowClassicTokens";
    static constexpr const char* kParkedGoalKey = "parkedGoal";
    // Settings that could not be read, kept here before anything is saved over them: the latest few, each text
    // cut to a bound (its full length then kept as "textBytes"), so that the defaults file never outgrows what
    // its reader takes.
    static constexpr const char* kSettingsSetAsideKey = "settingsSetAside";
    static constexpr std::size_t kKeptSetAsideSettings = 5;
    static constexpr std::size_t kSetAsideTextBytes = 64 * 1024;
    // The window identifier the open-window action is called with.
    static constexpr const char* kMainWindowID = "veskograph";
    // A wake refreshes only when the last attempt is older than this.
    static constexpr Seconds staleAttemptAge {600};

    // Opens a window of the given identifier; set by the shell.
    using OpenWindowAction = std::function<void(const std::string& windowID)>;

    // What removing all data came to.
    struct Removal {
        // The tokens saved when the removal began, for the user to revoke on GitHub.
        std::vector<TokenEntry> tokens;
        // Whether the keyring holds no token item any more.
        bool keychainCleared = false;
        // One text per step that failed, in the order of the steps; empty when everything was removed.
        std::vector<std::string> problems;

        bool operator==(const Removal&) const = default;
    };

    // Starts the model: reads the settings, tokens, flags and parked goal, opens the cache, builds the first
    // snapshot, subscribes to wakes; the poll loop's first pass runs once the event loop turns.
    explicit AppModel(AppServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // Stored fields.
    const DashboardSettings& settings() const { return settings_; }
    // Saves, rebuilds and, when the username or the zone changed, refreshes; an equal value changes nothing.
    void setSettings(DashboardSettings settings);
    const DashboardSnapshot& snapshot() const { return snapshot_; }
    Metric menuBarMetric() const { return menuBarMetric_; }
    // Every cached pull request by creation time while the cache holds the measured account's data.
    const std::vector<PullRequestRecord>& records() const { return records_; }
    const RefreshGate& gate() const { return gate_; }
    const std::optional<SyncStage>& syncStage() const { return syncStage_; }
    const Goal& parkedGoal() const { return parkedGoal_; }
    void setParkedGoal(Goal goal);
    const std::vector<TokenEntry>& tokens() const { return tokens_; }
    bool allowsClassicTokens() const { return allowsClassicTokens_; }
    void setAllowsClassicTokens(bool allowed);
    const std::optional<SyncReport>& lastReport() const { return lastReport_; }
    const std::optional<Instant>& lastAttempt() const { return lastAttempt_; }
    // The cache could not be opened (for the whole run) or, until a later rebuild reads it, not read.
    const std::optional<std::string>& startupError() const { return startupError_; }
    // What went wrong at start-up, for the views: startupError, the defaults store's problem and the notice
    // about settings that could not be read. They lead every snapshot's notices.
    const std::vector<std::string>& startupProblems() const { return startupProblems_; }
    const std::optional<std::string>& widgetProblem() const { return widgetProblem_; }
    const std::optional<std::string>& keychainProblem() const { return keychainProblem_; }
    bool dataRemoved() const { return dataRemoved_; }
    int consecutiveFailures() const { return consecutiveFailures_; }
    const OpenWindowAction& openWindowAction() const { return openWindowAction_; }
    // Notifies on every write.
    void setOpenWindowAction(OpenWindowAction action);
    QuotaNotifier& quotaNotifier() { return quotaNotifier_; }
    // The defaults as the model writes them (nothing reaches the store once all data is removed); the updater
    // keeps its switch here.
    DefaultsStore& defaults() { return defaults_; }
    // False when the cache could not be opened: nothing syncs and the snapshot stays the placeholder.
    bool hasCache() const { return cache_ != nullptr; }
    // The wall clock the model reads; screens word ages with it.
    const std::function<Instant()>& clock() const { return services_.now; }

    // Derived values.
    // The first saved token owner, else the username (possibly empty).
    std::string account() const;
    bool hasConfirmedOwner() const;
    // The last report when it is about the measured account (ignoring case).
    std::optional<SyncReport> currentReport() const;
    // How the token shows: decided by the current report, or while no account is known, by a last report that
    // rejected it.
    TokenState tokenState(const TokenEntry& entry) const;
    bool tokenUsable() const;
    // Some saved token's owner is not confirmed yet: no screen says that a token is missing meanwhile.
    bool checksTokens() const;
    std::string connectionSummary() const;
    std::string tokenSourcePhrase() const;
    std::string menuBarTitle() const;
    std::string menuBarHelp() const;
    std::string refreshTitle() const;
    // The pull requests the dashboard lists for a day: none for contributions or without a usable token.
    std::vector<PullRequestRecord> pullRequests(const CalendarDay& day) const;

    // Calls the open-window action with the main window's identifier, then asks for the program to come to the
    // front (applicationActivationRequested).
    void showMainWindow();

    // Operations.
    // Runs a sync through the gate; while one runs, the request only marks one further sync. `done` runs once
    // this call's syncs are over (at once for a call that only marked one, or did nothing).
    void refresh(std::function<void()> done = {});
    // refresh() when no attempt was made yet or the last one is older than staleAttemptAge.
    void refreshIfStale(std::function<void()> done = {});
    // Problems, records, snapshot and menu-bar metric from the cache, then publishToWidget().
    void rebuildSnapshot();
    // Writes the snapshot, stamped with this build, to the shared file and asks widgets to reload when its
    // bytes changed.
    void publishToWidget();

    // Tokens. The value is trimmed of white space first; the label of spaces and tabs, and an empty one is
    // named "Personal" (no token yet) or "Token N". An added token refreshes.
    TokenAddOutcome addToken(const std::string& value, const std::string& label);
    // Deletes the token's keyring item and entry and refreshes; when the keyring refuses, the token stays and
    // keychainProblem says so among the notices until a later removal succeeds. The id is taken by value: it may
    // be an entry's own, and the token list is replaced.
    void removeToken(std::string id);

    // Saved configurations: every change goes through setSettings(); an unknown id changes nothing. Ids and names
    // are taken by value, since a caller may pass a configuration's own and the write replaces the settings.
    // Applying one without a goal parks the current goal.
    void applyConfiguration(std::string id);
    // Saves the dashboard fields under a new id and makes it current.
    void saveConfiguration(std::string name);
    // Replaces the current configuration's fields with the settings' (keeping its id and name).
    void updateConfiguration();
    void renameConfiguration(std::string id, std::string name);
    // Removes every configuration with the id; the current one is then none.
    void deleteConfiguration(std::string id);

    // Removes every trace of the program's data: stops a running sync and waits for it (never blocking the GUI
    // thread), then the keyring items, the cache's rows, the startup entry, the notifications, the shared
    // snapshot and the defaults. `done` gets the result. From the start on, nothing syncs and nothing of ours is
    // written again in this process; the settings stay in memory only.
    void removeAllData(std::function<void(const Removal&)> done = {});

signals:
    void settingsChanged();
    void snapshotChanged();
    void menuBarMetricChanged();
    void recordsChanged();
    void gateChanged();
    void syncStageChanged();
    void parkedGoalChanged();
    void tokensChanged();
    void allowsClassicTokensChanged();
    void lastReportChanged();
    void lastAttemptChanged();
    void startupErrorChanged();
    void startupProblemsChanged();
    void widgetProblemChanged();
    void keychainProblemChanged();
    void dataRemovedChanged();
    void consecutiveFailuresChanged();
    void openWindowActionChanged();
    // The main window should come to the front.
    void applicationActivationRequested();

private:
    struct SetAside {
        std::string text;
        std::string error;
        Instant at;
    };

    template <typename T>
    bool assign(T& field, T value, void (AppModel::*changed)());

    // Start-up.
    void loadSettings();
    Goal storedParkedGoal() const;
    void openCache();

    // Persistence.
    void saveSettings();
    // Writes the stored set-aside list within its bounds, with `added` at its end; writes nothing when that
    // changes nothing.
    void keepSetAsideSettings(std::optional<SetAside> added);
    void updateStartupProblems();

    // Tokens.
    void takeChangedTokens();

    // The poll loop and the gate.
    // The launch's pass: after the first frame of a window that is shown but not yet on screen.
    void firstPollPass();
    void pollPass();
    Seconds nextPollDelay() const;
    void onWake();
    void runGate(std::function<void()> done);
    void setGate(RefreshGate gate);
    void performSync(std::function<void()> done);
    // On the GUI thread, while the worker waits: the stage, and the rebuild to run there when the cache changed.
    std::optional<SnapshotRebuild> onSyncProgress(const SyncProgress& progress);
    // The report's owners, tokens, report and failure count, and the rebuild the worker then runs.
    std::optional<SnapshotRebuild> onSyncReport(const SyncReport& report);
    // The worker's rebuild taken in, the notification, and the sync's continuation.
    void onSyncFinished(std::optional<SnapshotRebuild> rebuild);
    // Runs a rebuild made on the GUI thread here on the worker and hands it back, waiting until it is in.
    void rebuildOnWorker(SnapshotRebuild rebuild);
    // From the worker: runs `step` on the GUI thread and waits for it; nothing once the model is closing.
    void waitOnGuiThread(const std::function<void()>& step);
    // Saves the owners a report found (none for a token GitHub rejected) and reloads the token list.
    void takeTokenOwners(const SyncReport& report);
    void stopWorker();

    // Rebuilding.
    // The notices' problems, led by the given start-up problems.
    std::vector<std::string> problems(const std::vector<std::string>& startup) const;
    std::vector<std::string> startupProblemsWith(const std::optional<std::string>& startupError) const;
    std::optional<GitHubError> tokenErrorShown(
        const TokenEntry& entry, const std::string& account, const std::optional<SyncReport>& current) const;
    std::vector<TokenState> tokenStates() const;
    struct TokenCounts {
        std::int64_t fineGrained = 0, classic = 0, checking = 0;
    };
    // Counting tokens by kind, and those still being checked.
    TokenCounts countingTokens() const;
    // What a rebuild needs from the model, taken on the GUI thread; none without a cache or after data removal.
    std::optional<SnapshotRebuild> prepareRebuild();
    // Takes a finished rebuild in on the GUI thread: records, snapshot, menu-bar metric, publishing, or the read
    // failure. A rebuild overtaken by a later one changes nothing.
    void takeRebuild(SnapshotRebuild rebuild);
    void setReadFailure(const std::string& reason);

    // Data removal after the running sync is over.
    void finishRemoval(Removal removal, std::function<void(const Removal&)> done);

    AppServices services_;
    SealableDefaultsStore defaults_;
    TokenStore tokenStore_;
    QuotaNotifier quotaNotifier_;
    std::shared_ptr<MeasurementCache> cache_;
    std::shared_ptr<SyncRunner> runner_;

    DashboardSettings settings_;
    DashboardSnapshot snapshot_ = DashboardSnapshot::placeholder();
    Metric menuBarMetric_ = Metric::contributions;
    std::vector<PullRequestRecord> records_;
    // Keeps the rows it read, so a settings change rebuilds without reading the cache again.
    SnapshotBuilder builder_;
    // The cache version and account `records_` were read for; nothing read yet when absent.
    std::optional<std::pair<std::uint64_t, std::string>> recordsRead_;
    std::uint64_t rebuildGeneration_ = 0; // of the latest rebuild prepared
    RefreshGate gate_;
    std::optional<SyncStage> syncStage_;
    Goal parkedGoal_ {Metric::prsMerged, 3};
    std::vector<TokenEntry> tokens_;
    std::size_t ignoredTokenEntries_ = 0; // in the stored list past those read
    bool allowsClassicTokens_ = false;
    std::optional<SyncReport> lastReport_;
    std::optional<Instant> lastAttempt_;
    std::optional<std::string> startupError_;
    bool startupErrorIsReadFailure_ = false;
    std::vector<std::string> startupProblems_;
    std::optional<std::string> widgetProblem_;
    std::optional<std::string> keychainProblem_;
    bool dataRemoved_ = false;
    OpenWindowAction openWindowAction_;
    int consecutiveFailures_ = 0;

    std::optional<SetAside> unreadableSettings_; // set aside before the first save
    std::string setAsideNotice_;
    bool pollCancelled_ = false;
    bool defaultsRemoved_ = false;
    std::function<void()> syncDone_; // the running sync's continuation
    std::vector<std::function<void()>> whenIdle_; // run once the gate is idle again

    std::atomic<bool> closing_ = false;
    SyncThread syncThread_; // last: joined before anything above goes away
};

// Stores the value and emits `changed` only when it differs from the stored one.
template <typename T>
bool AppModel::assign(T& field, T value, void (AppModel::*changed)())
{
    if (field == value)
        return false;
    field = std::move(value);
    emit(this->*changed)();
    return true;
}

} // namespace vesk
