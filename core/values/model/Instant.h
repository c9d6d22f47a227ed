#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// A point in time as double seconds since the Unix epoch, so that the sync state's "seconds since 2001"
// numbers round-trip exactly.
using Seconds = std::chrono::duration<double>;
using Instant = std::chrono::time_point<std::chrono::system_clock, Seconds>;

// Seconds between 1970-01-01 and 2001-01-01 00:00:00 UTC.
inline constexpr double kReferenceDateOffset = 978307200.0;

Instant instantFromUnixSeconds(double seconds);
double unixSeconds(Instant instant);
Instant instantFromReferenceSeconds(double secondsSince2001);
double referenceSeconds(Instant instant);

// The current wall-clock instant.
Instant currentInstant();

// "2024-05-01T12:34:56Z": UTC, whole seconds (the fraction is dropped, rounding down).
std::string iso8601Text(Instant instant);

// RFC 3339 internet date-time as GitHub writes it: "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "+HH:MM"/"-HH:MM".
// A fractional part, a missing zone designator or any other deviation gives no value.
std::optional<Instant> parseISO8601(std::string_view text);

// The cache's row form "yyyy-MM-dd HH:mm:ss.SSS" in UTC (milliseconds, rounding down).
std::string cacheTimestampText(Instant instant);
std::optional<Instant> parseCacheTimestamp(std::string_view text);

} // namespace vesk
