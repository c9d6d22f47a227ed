#pragma once

#include <string>
#include <string_view>

#include "model/Instant.h"
#include "model/TimeZone.h"

// Localised wording of instants with ICU, always at the zone offset date/tz gives (ICU's own zone data is old).
namespace vesk::text {

// The ICU id of the user's locale (from LC_ALL, LC_MESSAGES or LANG), "en_US_POSIX" when none is set.
std::string defaultLocaleID();

// The time of day of an instant in ICU's short time style ("14:05", "2:05 PM"), in a zone and locale.
std::string shortTimeText(Instant instant, const TimeZone& zone, const std::string& localeID);

// Formats with the locale's best pattern for a skeleton of fields (for example "jmm" or "MMMdjmm").
std::string formatSkeleton(Instant instant, const TimeZone& zone, std::string_view locale, std::string_view skeleton);

// How long before or after `now` an instant lies, in words of the locale with named forms where it has them
// ("yesterday", "3 hours ago", "in 2 days"); the largest whole unit is used.
std::string formatRelative(Instant instant, Instant now, std::string_view locale);

} // namespace vesk::text
