#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include <QObject>

#include "model/CalendarDay.h"
#include "model/Instant.h"
#include "model/TimeZone.h"
#include "snapshot/QuotaCompletion.h"

namespace vesk {

class DefaultsStore;
class NotificationCenter;

// Posts "Daily vesk quota reached" once per day, metric, target and repository choice, owns the user's switch
// for it and knows whether the desktop blocks the program's notifications. GUI thread only.
class QuotaNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY isOnChanged)
    Q_PROPERTY(bool isBlocked READ isBlocked WRITE setIsBlocked NOTIFY isBlockedChanged)

public:
    static constexpr const char* kSwitchKey = "quotaNotification";
    static constexpr const char* kAnnouncedKey = "quotaNotificationAnnounced";

    using Clock = std::function<Instant()>;
    // Which completion is due on `day`, given the keys already announced that day.
    using DueCompletion
        = std::function<std::optional<QuotaCompletion>(const CalendarDay& day, const std::set<std::string>& announced)>;

    QuotaNotifier(
        DefaultsStore& defaults, NotificationCenter& center, Clock now = currentInstant, QObject* parent = nullptr);

    bool isOn() const { return isOn_; }
    bool isBlocked() const { return isBlocked_; }
    // Direct writes, not persisted (data removal switches off in memory only).
    void setIsOn(bool on);
    void setIsBlocked(bool blocked);

    // Called when the user clicks a posted notification.
    std::function<void()> openWindow;

    // Learns whether notifications are blocked; `done` runs after isBlocked is updated.
    void refreshStatus(std::function<void()> done = {});
    // The user's switch: stored, and when switched on, permission is asked and the status refreshed.
    void setOn(bool on, std::function<void()> done = {});
    // After a sync: posts the due completion for today in `timeZone`, at most once per key.
    void notify(const TimeZone& timeZone, const DueCompletion& due);
    // The same with the rule of the quota block: due once the quota is reached with complete coverage.
    void notify(const std::optional<DashboardSnapshot::Quota>& quota, const std::optional<Goal>& goal,
        const std::vector<std::string>& repositories, const TimeZone& timeZone, bool confirmed);
    bool openNotificationSettings();

signals:
    void isOnChanged(bool on);
    void isBlockedChanged(bool blocked);

private:
    std::vector<std::string> storedAnnounced() const;

    DefaultsStore& defaults_;
    NotificationCenter& center_;
    Clock now_;
    bool isOn_ = false;
    bool isBlocked_ = false;
};

} // namespace vesk
