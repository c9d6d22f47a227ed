/*
 * Runs update checks one at a time and turns each result into signals. A check starts from the
 * single-shot timer or from the user, fetches on the worker thread, and comes back through a
 * queued call to finishCheck, so the members change only on this object's thread. checking_ guards
 * against a second worker, and the destructor stops and joins the one that is left.
 */
#include "platform/Updater.h"

#include <algorithm>
#include <limits>

#include <QMetaObject>

#include "model/BuildStamp.h"
#include "model/Cancelled.h"
#include "platform/DefaultsStore.h"

namespace vesk {
namespace {

// A day is 86400000 ms and fits; anything past 2147483647 ms, about 24.8 days, is cut to that, and
// a negative duration becomes 0.
std::chrono::milliseconds timerInterval(Seconds duration)
{
    // QTimer counts whole milliseconds in an int.
    const double milliseconds
        = std::clamp(duration.count() * 1000.0, 0.0, static_cast<double>(std::numeric_limits<int>::max()));
    return std::chrono::milliseconds(static_cast<long long>(milliseconds));
}

} // namespace

std::string UpdaterSettings::buildVersion()
{
    return BuildStamp::current().version;
}

Updater::Updater(DefaultsStore& defaults, Fetch fetch, OpenURL openURL, UpdaterSettings settings, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , fetch_(std::move(fetch))
    , openURL_(std::move(openURL))
    , settings_(std::move(settings))
{
    // Settled once here. Without a fetch function, an allowed address or a readable current
    // version, the timer is never started and checkForUpdates only reports a problem.
    configured_ = fetch_ && UpdateFeed::isAllowedFeedURL(settings_.feedURL)
        && UpdateFeed::parseVersion(settings_.currentVersion).has_value();
    schedule_.setSingleShot(true);
    connect(&schedule_, &QTimer::timeout, this, &Updater::onScheduledTime);
    if (checksAutomatically())
        scheduleFirstCheck();
}

Updater::~Updater()
{
    // The fetch honours the stop request; its result, if already posted, goes with this object.
    worker_.request_stop();
    // Joined while the object is still whole, because the worker posts its result to it.
    if (worker_.joinable())
        worker_.join();
}

bool Updater::checksAutomatically() const
{
    return defaults_.boolValue(kAutomaticKey, true);
}

void Updater::setChecksAutomatically(bool on)
{
    // Setting the same value again must not restart the first-check delay.
    if (on == checksAutomatically())
        return;
    defaults_.setValue(kAutomaticKey, on);
    emit checksAutomaticallyChanged(on);
    // Switching off stops only the timer; a check already running still finishes and reports.
    if (on)
        scheduleFirstCheck();
    else
        schedule_.stop();
}

void Updater::checkForUpdates()
{
    if (configured_) {
        startCheck(true);
        return;
    }
    // Queued so that checkFinished arrives after this call has returned, as it does for a real
    // check.
    QMetaObject::invokeMethod(
        this,
        [this] {
            UpdateCheckResult result;
            result.userInitiated = true;
            result.problem = "This build of Veskograph does not check for updates.";
            emit checkFinished(result);
        },
        Qt::QueuedConnection);
}

bool Updater::openUpdate()
{
    // Offers hold only pages that passed UpdateFeed::isReleasePage; checked again right where it is opened.
    if (!available_ || !UpdateFeed::isReleasePage(available_->releasePage) || !openURL_)
        return false;
    if (!openURL_(available_->releasePage))
        return false;
    // available_ is kept, so the page can be opened again later.
    setPendingVersion(std::nullopt);
    return true;
}

void Updater::scheduleFirstCheck()
{
    if (configured_)
        schedule_.start(timerInterval(settings_.firstCheckDelay));
}

void Updater::onScheduledTime()
{
    // A running check is left as it is, and the timer is armed again either way, since a
    // single-shot timer would otherwise end the schedule.
    if (!checking_)
        startCheck(false);
    schedule_.start(timerInterval(settings_.checkInterval));
}

void Updater::startCheck(bool userInitiated)
{
    if (checking_) {
        // Once the user has asked, the running check stays theirs; a later scheduled request
        // cannot undo that.
        runningIsUserInitiated_ = runningIsUserInitiated_ || userInitiated;
        return;
    }
    runningIsUserInitiated_ = userInitiated;
    setChecking(true);
    // Replacing the previous worker joins it; it ended when it posted its result.
    worker_ = std::jthread([this, fetch = fetch_, url = settings_.feedURL](std::stop_token stop) {
        std::optional<std::string> body;
        try {
            body = fetch(url, stop);
        } catch (const Cancelled&) {
            return;
        } catch (...) {
            // An exception leaving the thread function would end the program, so it becomes a
            // missing body, which finishCheck reports as a feed that could not be loaded.
            body.reset();
        }
        if (stop.stop_requested())
            return;
        QMetaObject::invokeMethod(
            this, [this, body = std::move(body)] { finishCheck(body); }, Qt::QueuedConnection);
    });
}

void Updater::finishCheck(const std::optional<std::string>& body)
{
    UpdateCheckResult result;
    // Read at the end rather than at the start, so a check taken over midway counts as the user's.
    result.userInitiated = runningIsUserInitiated_;
    if (!body) {
        result.problem = "The update feed " + settings_.feedURL + " could not be loaded.";
    } else if (const auto offer = UpdateFeed::decode(*body); !offer) {
        // With 1.9 running, an offer of 1.10 is greater and is kept; an equal or older one leaves
        // both fields empty, which means nothing newer.
        result.problem = offer.reason();
    } else if (const auto order = UpdateFeed::compareVersions(offer->version, settings_.currentVersion);
               order && *order == std::strong_ordering::greater) {
        result.offer = *offer;
    }

    // A failed check leaves what is known as it was; one that found nothing newer ends what was pending.
    if (!result.problem) {
        available_ = result.offer;
        if (!result.offer)
            setPendingVersion(std::nullopt);
        else if (!result.userInitiated)
            setPendingVersion(result.offer->version);
    }
    // Cleared before the signal, so a handler of checkFinished can start another check at once.
    setChecking(false);
    emit checkFinished(result);
}

void Updater::setPendingVersion(std::optional<std::string> version)
{
    if (version == pendingVersion_)
        return;
    pendingVersion_ = std::move(version);
    emit pendingVersionChanged(pendingVersion_);
}

void Updater::setChecking(bool checking)
{
    if (checking == checking_)
        return;
    checking_ = checking;
    emit isCheckingChanged(checking);
}

} // namespace vesk
