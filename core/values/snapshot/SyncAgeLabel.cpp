/*
 * Words how long ago the last sync was and works out when that wording goes stale. updates counts
 * whole minutes from the sync, as age does, so a label built at each returned instant shows the
 * next minute.
 */
#include "snapshot/SyncAgeLabel.h"

#include <cmath>
#include <cstdio>

#include "model/CalendarDay.h"
#include "text/TimeText.h"

namespace vesk::SyncAgeLabel {

std::string text(std::optional<Instant> synced, Instant now, const TimeZone& zone, std::string_view locale)
{
    if (!synced)
        return "Not synced yet";
    const bool sameDay = CalendarDay::containing(*synced, zone) == CalendarDay::containing(now, zone);
    const auto when = text::formatSkeleton(*synced, zone, locale, sameDay ? "jmm" : "MMMdjmm");
    return "Synced " + when + " (" + age(*synced, now) + ")";
}

std::string age(Instant from, Instant to)
{
    const double minutes = std::trunc((to - from).count() / 60.0);
    if (!(minutes > 0)) // also a date after `to`, or no number at all
        return "just now";
    // Casting a double beyond the range of long long is undefined, hence the cap before the cast.
    const auto m = minutes < 9e15 ? static_cast<long long>(minutes) : 9'000'000'000'000'000LL;
    char buffer[64];
    if (m < 60)
        std::snprintf(buffer, sizeof buffer, "%lldm ago", m);
    else
        std::snprintf(buffer, sizeof buffer, "%lldh %02lldm ago", m / 60, m % 60);
    return buffer;
}

std::vector<Instant> updates(std::optional<Instant> synced, Instant from, int count)
{
    std::vector<Instant> dates {from};
    if (!synced || count < 1)
        return dates;
    const double elapsed = std::max(0.0, (from - *synced).count());
    // With a sync at 0 s and `from` at 150 s, floor(2.5) + 1 gives 3, so the first change is at
    // 180 s. At exactly 120 s it is also 180 s, because `from` itself already shows minute 2.
    const Instant first = *synced + Seconds {(std::floor(elapsed / 60.0) + 1) * 60.0};
    dates.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i)
        dates.push_back(first + Seconds {i * 60.0});
    return dates;
}

} // namespace vesk::SyncAgeLabel
