/*
 * Holds the switch for the quota notification and the blocked flag, and posts a completion when
 * one is due. The switch and the announced keys are kept in the defaults; the blocked flag is
 * learned from the notification center, whose answers come later through callbacks. Each notify()
 * call takes today's keys from the stored list, asks the given rule what is due and records the
 * new key before posting.
 */
#include "platform/QuotaNotifier.h"

#include <QMetaObject>
#include <QPointer>

#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"

namespace vesk {

QuotaNotifier::QuotaNotifier(DefaultsStore& defaults, NotificationCenter& center, Clock now, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , center_(center)
    , now_(std::move(now))
{
    isOn_ = defaults_.boolValue(kSwitchKey, false);
    connect(&center_, &NotificationCenter::activated, this, [this](const QString&) {
        if (openWindow)
            openWindow();
    });
    // Queued, so the query starts from the event loop after the constructor has returned; Qt drops
    // the call if this object is destroyed first.
    if (isOn_)
        QMetaObject::invokeMethod(
            this, [this] { refreshStatus(); }, Qt::QueuedConnection);
}

void QuotaNotifier::setIsOn(bool on)
{
    if (on == isOn_)
        return;
    isOn_ = on;
    emit isOnChanged(on);
}

void QuotaNotifier::setIsBlocked(bool blocked)
{
    if (blocked == isBlocked_)
        return;
    isBlocked_ = blocked;
    emit isBlockedChanged(blocked);
}

void QuotaNotifier::refreshStatus(std::function<void()> done)
{
    // The answer may come after this object is gone; the pointer is null then, and `done` is not
    // called either.
    QPointer<QuotaNotifier> self(this);
    center_.queryAuthorization([self, done = std::move(done)](NotificationCenter::Authorization status) {
        if (!self)
            return;
        self->setIsBlocked(status == NotificationCenter::Authorization::denied);
        if (done)
            done();
    });
}

void QuotaNotifier::setOn(bool on, std::function<void()> done)
{
    setIsOn(on);
    defaults_.setValue(kSwitchKey, on);
    if (!on) {
        if (done)
            done();
        return;
    }
    QPointer<QuotaNotifier> self(this);
    // The granted flag is ignored: refreshStatus() asks for the authorization again, so the
    // blocked flag follows from the status alone.
    center_.requestAuthorization([self, done = std::move(done)](bool) {
        if (self)
            self->refreshStatus(done);
    });
}

std::vector<std::string> QuotaNotifier::storedAnnounced() const
{
    const auto stored = defaults_.value(kAnnouncedKey);
    if (!stored || !stored->is_array())
        return {};
    std::vector<std::string> keys;
    for (const auto& element : *stored) {
        // One element that is not a string discards the whole list, as if nothing had been
        // announced.
        if (!element.is_string())
            return {};
        keys.push_back(element.get<std::string>());
    }
    return keys;
}

void QuotaNotifier::notify(const std::optional<DashboardSnapshot::Quota>& quota, const std::optional<Goal>& goal,
    const std::vector<std::string>& repositories, const TimeZone& timeZone, bool confirmed)
{
    notify(timeZone, [&](const CalendarDay& day, const std::set<std::string>& announced) {
        return QuotaCompletion::due(quota, goal, repositories, day, confirmed, announced);
    });
}

void QuotaNotifier::notify(const TimeZone& timeZone, const DueCompletion& due)
{
    if (!isOn_)
        return;
    const auto day = CalendarDay::containing(now_(), timeZone);
    // Keys of other days are left out here, so the list stored below shrinks to today's keys. When
    // nothing is due, the stored list stays as it is.
    std::set<std::string> announced;
    for (auto& key : storedAnnounced())
        if (QuotaCompletion::isFrom(day, key))
            announced.insert(std::move(key));
    const auto completion = due(day, announced);
    if (!completion)
        return;
    // Stored before posting: a key is announced once even when the desktop drops the notification.
    announced.insert(completion->key);
    defaults_.setValue(kAnnouncedKey, json::encode(announced));
    center_.post(QString::fromStdString(completion->key), QString::fromStdString(completion->title),
        QString::fromStdString(completion->body));
}

bool QuotaNotifier::openNotificationSettings()
{
    return center_.openSettings();
}

} // namespace vesk
