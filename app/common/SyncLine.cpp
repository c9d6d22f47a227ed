/*
 * Words the age of the last sync and works out when that wording next goes stale. SyncLineTimer
 * reads its clock, asks for the next change, arms a single-shot timer and emits `due`; each
 * timeout runs reword() again, which keeps the cycle going until stop(). SyncLineLabel turns `due`
 * into text.
 */
#include "app/common/SyncLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <QCoreApplication>

#include "text/TimeText.h"

namespace vesk {

namespace {

// The units formatRelative words an age in, largest first, and the smallest step of all.
constexpr std::array<double, 6> kUnitSeconds {365.0 * 86400, 30.0 * 86400, 7.0 * 86400, 86400, 3600, 60};
constexpr double kSmallestStep = 1;
constexpr Seconds kLongestWait {60};

// Never negative: a sync stamped in the future, or a difference that is not finite, counts as 0.
double ageSeconds(Instant synced, Instant now)
{
    const double age = (now - synced).count();
    return std::isfinite(age) ? std::max(age, 0.0) : 0.0;
}

} // namespace

QString SyncLine::text(std::optional<Instant> synced, Instant now, std::string_view locale)
{
    if (!synced)
        return QCoreApplication::translate("vesk::SyncLine", "Not synced yet");
    return QCoreApplication::translate("vesk::SyncLine", "Synced %1").arg(age(*synced, now, locale));
}

QString SyncLine::age(Instant synced, Instant now, std::string_view locale)
{
    const Instant when = now - Seconds {ageSeconds(synced, now)};
    return QString::fromStdString(text::formatRelative(when, now, locale));
}

// An age of 3700 s has the hour as its unit, so the next change is at 7200 s. At 29 days the unit
// is the week, whose next step is 35 days, but the month starts at 30 days and wins.
std::optional<Instant> SyncLine::nextChange(std::optional<Instant> synced, Instant now)
{
    if (!synced)
        return std::nullopt;
    const double age = ageSeconds(*synced, now);
    double step = kSmallestStep;
    double next = std::numeric_limits<double>::infinity();
    for (const double unit : kUnitSeconds) {
        if (age >= unit) {
            step = unit;
            break;
        }
        next = unit; // the smallest larger unit seen so far takes over at its first step
    }
    next = std::min(next, (std::floor(age / step) + 1) * step);
    return (now - Seconds {age}) + Seconds {next};
}

SyncLineTimer::SyncLineTimer(std::function<Instant()> clock, QObject* parent)
    : SyncLineTimer(std::move(clock), &SyncLine::nextChange, parent)
{ }

SyncLineTimer::SyncLineTimer(std::function<Instant()> clock, NextChange nextChange, QObject* parent)
    : QObject(parent)
    , clock_(std::move(clock))
    , nextChange_(std::move(nextChange))
    , timer_(this)
{
    timer_.setObjectName(QStringLiteral("syncLineTimer"));
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SyncLineTimer::reword);
}

void SyncLineTimer::setSynced(std::optional<Instant> synced)
{
    // After stop(), or before the first wording, even an unchanged sync goes through, which
    // restarts the timer.
    if (synced == synced_ && worded_)
        return;
    synced_ = synced;
    reword();
}

void SyncLineTimer::reword()
{
    const Instant now = clock_();
    worded_ = true;
    next_ = nextChange_(synced_, now);
    timer_.stop();
    if (next_) {
        // A change already due waits 0; one an hour away waits 60 s, and the line is then worded
        // again whether or not it changed. Rounding up to whole milliseconds avoids waking just
        // before the step.
        const Seconds wait = std::clamp(*next_ - now, Seconds {0}, kLongestWait);
        timer_.start(static_cast<int>(std::ceil(wait.count() * 1000)));
    }
    // Emitted last, when the next time and the timer are already set.
    emit due(synced_, now);
}

// The sync itself is kept, so reword() can resume with it.
void SyncLineTimer::stop()
{
    timer_.stop();
    next_.reset();
    worded_ = false;
}

SyncLineLabel::SyncLineLabel(std::function<Instant()> clock, QWidget* parent)
    : QLabel(parent)
    , timer_(std::move(clock))
{
    setTextFormat(Qt::PlainText);
    connect(&timer_, &SyncLineTimer::due, this, [this](std::optional<Instant> synced, Instant now) {
        setText(SyncLine::text(synced, now, text::defaultLocaleID()));
    });
    // Called once connected, so the label has its text from the start.
    timer_.reword();
}

} // namespace vesk
