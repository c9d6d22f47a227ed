#pragma once

#include <string>
#include <string_view>

#include "model/Instant.h"
#include "model/TimeZone.h"

// Locale-dependent wording of instants through ICU. The zone offset always comes from our own tz rules
// (ICU's built-in zone data is older); ICU only supplies the locale's patterns and names.
namespace vesk::text {

// The process's locale for formatting: from LC_ALL, LC_MESSAGES or LANG ("en_US.UTF-8" becomes "en_US").
std::string currentLocale();

// Formats with the locale's best pattern for a skeleton of fields (for example "jmm" or "MMMdjmm").
std::string formatSkeleton(Instant instant, const TimeZone& zone, std::string_view locale, std::string_view skeleton);

// The time of day in the locale's short style ("2:05 PM", "14:05").
std::string formatShortTime(Instant instant, const TimeZone& zone, std::string_view locale);

// How long before or after `now` an instant lies, in words of the locale with named forms where it has them
// ("yesterday", "3 hours ago", "in 2 days"); the largest whole unit is used.
std::string formatRelative(Instant instant, Instant now, std::string_view locale);

} // namespace vesk::text
