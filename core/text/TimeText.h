#pragma once

#include <string>

#include "model/Instant.h"
#include "model/TimeZone.h"

// Localised wording of instants with ICU, always at the zone offset date/tz gives (ICU's own zone data is old).
namespace vesk::text {

// The ICU id of the user's locale (from LC_ALL, LC_MESSAGES or LANG), "en_US_POSIX" when none is set.
std::string defaultLocaleID();

// The time of day of an instant in ICU's short time style ("14:05", "2:05 PM"), in a zone and locale.
std::string shortTimeText(Instant instant, const TimeZone& zone, const std::string& localeID);

} // namespace vesk::text
