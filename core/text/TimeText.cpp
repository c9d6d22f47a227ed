/*
 * Formats a time of day in a locale's short style, looking the offset up in the given zone and
 * handing it to ICU as a fixed one.
 */
#include "text/TimeText.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/unistr.h>

namespace vesk::text {

namespace {

// date/tz and ICU both work on years up to about 9999 here; instants outside are clamped to that range.
constexpr double kLargestSeconds = 2.5e11;

} // namespace

std::string defaultLocaleID()
{
    return icu::Locale::getDefault().getName();
}

std::string shortTimeText(Instant instant, const TimeZone& zone, const std::string& localeID)
{
    double seconds = instant.time_since_epoch().count();
    // This has to come before the clamp, which would let NaN through; infinities also become the
    // epoch instead of an end of the range.
    if (!std::isfinite(seconds))
        seconds = 0;
    seconds = std::clamp(seconds, -kLargestSeconds, kLargestSeconds);
    const Instant clamped {Seconds {seconds}};

    // The lookup uses the clamped instant, so the offset belongs to the same moment that is
    // formatted below.
    const std::int32_t offsetMillis = zone.secondsFromGMT(clamped) * 1000;
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale::createFromName(localeID.c_str())));
    if (!format)
        return {};
    // The formatter owns the zone. Its id is only a label; the shift comes from the offset.
    format->adoptTimeZone(new icu::SimpleTimeZone(offsetMillis, icu::UnicodeString(u"Etc/Offset")));
    icu::UnicodeString out;
    format->format(seconds * 1000.0, out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

} // namespace vesk::text
