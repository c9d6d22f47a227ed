#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include <QObject>
#include <QTimer>

#include "model/Instant.h"
#include "platform/UpdateFeed.h"

namespace vesk {

class DefaultsStore;

// How one check ended: an offer newer than this build, nothing newer (neither field), or a problem.
struct UpdateCheckResult {
    bool userInitiated = false;
    std::optional<UpdateOffer> offer;
    std::optional<std::string> problem;

    bool operator==(const UpdateCheckResult&) const = default;
};

struct UpdaterSettings {
    // The feed address the build was configured with (CMake's VESK_UPDATE_FEED_URL); empty by default.
    static std::string configuredFeedURL();
    static std::string buildVersion();

    // Empty, or not an address UpdateFeed::isAllowedFeedURL accepts: no checks at all.
    std::string feedURL = configuredFeedURL();
    // Offers count only when newer than this.
    std::string currentVersion = buildVersion();
    // The first scheduled check waits a little after start (or after checks are switched on), so that starting
    // up is never held up by the network; then one check a day.
    Seconds firstCheckDelay {60};
    Seconds checkInterval {std::chrono::hours(24)};
};

// Looks for a newer release in the update feed that the build names, on a schedule and when the user asks.
// Nothing is ever downloaded or run: an offer is a version and a release page on GitHub that the user may open
// in the browser. The feed is fetched without any credential. GUI thread only; the fetch runs on a worker
// thread of its own.
class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<std::string> pendingVersion READ pendingVersion NOTIFY pendingVersionChanged)
    Q_PROPERTY(bool checksAutomatically READ checksAutomatically WRITE setChecksAutomatically NOTIFY
            checksAutomaticallyChanged)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)

public:
    static constexpr const char* kAutomaticKey = "updateChecksAutomatically";

    // One GET of the feed: the body of a 200 reply, none for any failure. Runs on the worker thread and must
    // return promptly, or throw Cancelled, once `stop` is requested.
    using Fetch = std::function<std::optional<std::string>(const std::string& url, std::stop_token stop)>;
    // Opens an address in the user's browser; false when that failed.
    using OpenURL = std::function<bool(const std::string& url)>;

    Updater(DefaultsStore& defaults, Fetch fetch, OpenURL openURL, UpdaterSettings settings = {},
        QObject* parent = nullptr);
    ~Updater() override;
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Whether this build has a feed to check.
    bool isConfigured() const { return configured_; }

    // The version a scheduled check found and the user has not opened yet.
    const std::optional<std::string>& pendingVersion() const { return pendingVersion_; }
    // Stored in the defaults; on unless the user switched it off.
    bool checksAutomatically() const;
    void setChecksAutomatically(bool on);
    bool isChecking() const { return checking_; }
    // Whether a scheduled check is waiting for its time.
    bool isScheduled() const { return schedule_.isActive(); }
    // The newest offer the last finished check found; none after one that found nothing newer.
    const std::optional<UpdateOffer>& availableUpdate() const { return available_; }

    // The user asked: checkFinished reports the result with userInitiated set. A check already running is
    // taken over instead of starting a second one.
    void checkForUpdates();
    // Opens the available update's release page; the user has then seen it, so nothing is pending. False when
    // there is no update or the browser could not be opened.
    bool openUpdate();

signals:
    void pendingVersionChanged(const std::optional<std::string>& version);
    void checksAutomaticallyChanged(bool on);
    void isCheckingChanged(bool checking);
    void checkFinished(const vesk::UpdateCheckResult& result);

private:
    void startCheck(bool userInitiated);
    void finishCheck(const std::optional<std::string>& body);
    void scheduleFirstCheck();
    void onScheduledTime();
    void setPendingVersion(std::optional<std::string> version);
    void setChecking(bool checking);

    DefaultsStore& defaults_;
    Fetch fetch_;
    OpenURL openURL_;
    UpdaterSettings settings_;
    bool configured_ = false;
    std::optional<std::string> pendingVersion_;
    std::optional<UpdateOffer> available_;
    bool checking_ = false;
    bool runningIsUserInitiated_ = false;
    QTimer schedule_;
    std::jthread worker_;
};

} // namespace vesk
