// The operations that change what the user saved: tokens, saved configurations and removing all data.

#include <algorithm>
#include <utility>

#include <QUuid>

#include "app/model/AppModel.h"
#include "cache/MeasurementCache.h"
#include "platform/NotificationCenter.h"
#include "platform/PollScheduler.h"
#include "platform/WidgetCenter.h"
#include "snapshot/SharedSnapshot.h"
#include "text/Text.h"

namespace vesk {

namespace {

// Only notSaved is given a reason in this file; the other cases leave it empty.
TokenAddOutcome outcome(TokenAddOutcome::Case kind, std::string reason = {})
{
    return TokenAddOutcome {kind, std::move(reason)};
}

} // namespace

// Tokens.

TokenAddOutcome AppModel::addToken(const std::string& value, const std::string& label)
{
    // Checked before anything touches the keyring, because removeAllData has already emptied it
    // and a token added now would outlive the removal.
    if (dataRemoved_)
        return outcome(TokenAddOutcome::Case::notSaved,
            "All data was removed. Quit Veskograph and start it again to add a token.");
    const std::string token = text::trimmingWhitespace(value);
    if (token.empty())
        return outcome(TokenAddOutcome::Case::notSaved, "The token is empty.");
    // The kind is read from the token's own text, so a classic token is turned away before the
    // keyring is asked for the saved ones.
    if (AccessToken::kindOf(token) == AccessToken::Kind::classic && !allowsClassicTokens_)
        return outcome(TokenAddOutcome::Case::classicNotAllowed);
    // Duplicates are found by token value, not by label or id. The value was trimmed above, so a
    // saved token pasted again with spaces around it still counts as alreadySaved.
    const auto saved = tokenStore_.accessTokens();
    if (std::any_of(saved.begin(), saved.end(), [&](const AccessToken& t) { return t.value() == token; }))
        return outcome(TokenAddOutcome::Case::alreadySaved);
    std::string name = text::trimmingSpacesAndTabs(label);
    // A blank label gets a name from the size of the list: "Personal" for the first token, and
    // with two tokens listed the next is "Token 3".
    if (name.empty())
        name = tokens_.empty() ? "Personal" : "Token " + std::to_string(tokens_.size() + 1);
    const auto added = tokenStore_.add(token, name);
    // On failure tokens_ and the last report stay as they were and no sync starts; the store's
    // reason goes back to the caller.
    if (!added) {
        updateStartupProblems();
        return outcome(TokenAddOutcome::Case::notSaved, added.reason());
    }
    takeChangedTokens();
    return outcome(TokenAddOutcome::Case::added);
}

void AppModel::removeToken(std::string id)
{
    if (dataRemoved_)
        return;
    // A refused deletion leaves the token listed. The problem text is set before rebuildSnapshot,
    // because problems() copies it into the notices of the new snapshot.
    if (!tokenStore_.deleteToken(id)) {
        assign(keychainProblem_,
            std::optional<std::string>(std::string("The keyring refused to delete the token (service ")
                + TokenStore::service + "). It is still saved; try removing it again."),
            &AppModel::keychainProblemChanged);
        rebuildSnapshot();
        return;
    }
    // Cleared before takeChangedTokens, whose rebuild would otherwise carry the old refusal into
    // the new snapshot.
    assign(keychainProblem_, std::optional<std::string>(), &AppModel::keychainProblemChanged);
    takeChangedTokens();
}

// The saved tokens changed: the last report speaks of others, so it goes and a sync follows.
void AppModel::takeChangedTokens()
{
    assign(tokens_, tokenStore_.load(), &AppModel::tokensChanged);
    ignoredTokenEntries_ = tokenStore_.ignoredEntries();
    updateStartupProblems();
    // Must come before the rebuild, which takes token errors and the calendar error from this
    // report.
    assign(lastReport_, std::optional<SyncReport>(), &AppModel::lastReportChanged);
    rebuildSnapshot();
    // Queued, so the caller gets its result before refresh runs. The gate then keeps this sync
    // from running beside one already under way.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

// Saved configurations.

void AppModel::applyConfiguration(std::string id)
{
    const auto& saved = settings_.savedConfigurations;
    const auto found = std::find_if(
        saved.begin(), saved.end(), [&](const SavedConfiguration& configuration) { return configuration.id() == id; });
    if (found == saved.end())
        return;
    // A copy, since found points into settings_, which setSettings is about to change.
    const SavedConfiguration configuration = *found;
    // A configuration without a goal would drop the current one, so that goal is parked first,
    // while settings_ still holds it. With a goal in the configuration, or none set now, nothing
    // is parked.
    if (!configuration.goal && settings_.goal)
        setParkedGoal(*settings_.goal);
    setSettings(configuration.applied(settings_));
}

void AppModel::saveConfiguration(std::string name)
{
    // Upper-case like the token ids.
    const auto id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    // The edits go into a copy and reach the model through one setSettings call, so the list never
    // shows the new entry without its selection.
    DashboardSettings settings = settings_;
    settings.savedConfigurations.emplace_back(id, std::move(name), settings_);
    // The new configuration becomes the selected one, so a later updateConfiguration overwrites
    // this entry.
    settings.configurationID = id;
    setSettings(std::move(settings));
}

// Overwrites the selected configuration with the settings now in effect, keeping its id and name.
// With none selected, or an id no longer in the list, nothing changes.
void AppModel::updateConfiguration()
{
    if (!settings_.configurationID)
        return;
    DashboardSettings settings = settings_;
    auto& saved = settings.savedConfigurations;
    const auto found = std::find_if(saved.begin(), saved.end(),
        [&](const SavedConfiguration& configuration) { return configuration.id() == *settings_.configurationID; });
    if (found == saved.end())
        return;
    *found = SavedConfiguration(found->id(), found->name, settings_);
    setSettings(std::move(settings));
}

// Changes only the name. The id stays, so a selected configuration remains selected; an unknown id
// does nothing.
void AppModel::renameConfiguration(std::string id, std::string name)
{
    DashboardSettings settings = settings_;
    auto& saved = settings.savedConfigurations;
    const auto found = std::find_if(
        saved.begin(), saved.end(), [&](const SavedConfiguration& configuration) { return configuration.id() == id; });
    if (found == saved.end())
        return;
    found->name = std::move(name);
    setSettings(std::move(settings));
}

void AppModel::deleteConfiguration(std::string id)
{
    DashboardSettings settings = settings_;
    std::erase_if(settings.savedConfigurations,
        [&](const SavedConfiguration& configuration) { return configuration.id() == id; });
    // Clears the selection only if it named the deleted entry. The settings in effect stay as they
    // are.
    if (settings.configurationID == id)
        settings.configurationID.reset();
    setSettings(std::move(settings));
}

// Removing all data.

void AppModel::removeAllData(std::function<void(const Removal&)> done)
{
    // First, so that neither a request the gate holds nor the poll loop nor a button starts another sync, and
    // nothing of ours is saved again.
    assign(dataRemoved_, true, &AppModel::dataRemovedChanged);
    defaults_.seal();
    syncThread_.requestStop();
    // Cancelling the scheduler drops only the pending deadline. This flag also stops pollPass from
    // scheduling the next one when a running sync ends.
    pollCancelled_ = true;
    services_.scheduler->cancel();

    Removal removal;
    // Copied now for the caller's report, because finishRemoval empties tokens_.
    removal.tokens = tokens_;
    removal.keychainCleared = tokenStore_.deleteAll();
    // With no sync under way, done is called before this returns. Otherwise runGate calls the
    // waiting step once the gate is idle; a repeat the gate still held ends at once, as
    // performSync checks dataRemoved_.
    if (!gate_.isRunning()) {
        finishRemoval(std::move(removal), std::move(done));
        return;
    }
    // The cache is erased only after the stopped sync has written its last rows.
    whenIdle_.push_back([this, removal = std::move(removal), done = std::move(done)]() mutable {
        finishRemoval(std::move(removal), std::move(done));
    });
}

// A failing step adds its text to removal.problems and the next steps still run, so done hears of
// each failure together.
void AppModel::finishRemoval(Removal removal, std::function<void(const Removal&)> done)
{
    if (cache_) {
        try {
            cache_->eraseAll();
        } catch (const std::exception& error) {
            removal.problems.push_back("The local cache could not be erased: " + text::validUtf8(error.what()));
        }
    }
    assign(tokens_, std::vector<TokenEntry>(), &AppModel::tokensChanged);
    assign(lastReport_, std::optional<SyncReport>(), &AppModel::lastReportChanged);
    assign(keychainProblem_, std::optional<std::string>(), &AppModel::keychainProblemChanged);
    assign(records_, std::vector<PullRequestRecord>(), &AppModel::recordsChanged);
    // Set directly, because prepareRebuild returns nothing once dataRemoved_ is set.
    assign(snapshot_, DashboardSnapshot::placeholder(), &AppModel::snapshotChanged);

    if (const auto failure = services_.unregisterLoginItem())
        removal.problems.push_back(
            "Veskograph could not be removed from your desktop's startup applications: " + *failure);
    quotaNotifier_.setIsOn(false); // the stored switch goes with the defaults below
    services_.notifications->removeAll();
    try {
        SharedSnapshot::remove();
    } catch (const std::exception& error) {
        removal.problems.push_back(
            "The widget's shared snapshot could not be deleted: " + text::validUtf8(error.what()));
    }
    // After the shared snapshot is deleted, so that a widget reading again does not find the old
    // one.
    services_.widgets->reloadAllTimelines();
    // Everything under the defaults, the token list and the notification switch included.
    if (!defaultsRemoved_) {
        // A second removal skips this step. The defaults were sealed in removeAllData, hence the
        // access through unsealed().
        defaultsRemoved_ = true;
        if (const auto removed = defaults_.unsealed().removeDomain(); !removed)
            removal.problems.push_back(removed.reason());
    }
    // The reference is good only during the call; a caller that needs the result later must copy
    // it.
    if (done)
        done(removal);
}

} // namespace vesk
