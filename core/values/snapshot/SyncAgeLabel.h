#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Instant.h"
#include "model/TimeZone.h"

namespace vesk {

// The widget's line on when the data was last synced, and the instants at which that line changes.
namespace SyncAgeLabel {

// "Not synced yet", or "Synced 3:04 PM (5m ago)" with the month and day added when the sync was on another day.
std::string text(std::optional<Instant> synced, Instant now, const TimeZone& zone, std::string_view locale);
// "just now", "5m ago", "1h 05m ago" (whole minutes, cut toward zero; ASCII digits).
std::string age(Instant from, Instant to);
// `from`, then the next `count` instants at which the age moves to its next minute.
std::vector<Instant> updates(std::optional<Instant> synced, Instant from, int count);

} // namespace SyncAgeLabel
} // namespace vesk
