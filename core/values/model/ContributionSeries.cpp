/*
 * Looks up each requested day separately in the hash map, so a repeated day gives a repeated entry
 * and the map's order never matters.
 */
#include "model/ContributionSeries.h"

namespace vesk {

std::vector<DailyCount> ContributionSeries::series(const std::vector<CalendarDay>& days, const CalendarCounts& counts)
{
    std::vector<DailyCount> out;
    out.reserve(days.size());
    for (const auto& day : days) {
        const auto it = counts.find(day);
        out.push_back(DailyCount {day, it == counts.end() ? std::nullopt : std::optional<std::int64_t>(it->second)});
    }
    return out;
}

} // namespace vesk
