#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/CalendarDay.h"
#include "model/DailyCount.h"

namespace vesk {

// The contribution calendar as stored: one count per day.
using CalendarCounts = std::unordered_map<CalendarDay, std::int64_t>;

// Contributions per day, straight from the calendar.
namespace ContributionSeries {
// One count per requested day, in the list's order; a day the calendar lacks is absent, not 0.
std::vector<DailyCount> series(const std::vector<CalendarDay>& days, const CalendarCounts& counts);
} // namespace ContributionSeries

} // namespace vesk
