/*
 * Words an instant through ICU by a field skeleton, in the locale's short time style, or relative
 * to another instant. The two absolute forms build a formatter for the locale and pass it to
 * formatWith, which sets the zone offset and formats; the relative form needs only the difference
 * in seconds. Failures that ICU reports through a checked status or a null formatter give an empty
 * string.
 */
#include "text/DateText.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

namespace vesk::text {

namespace {

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Gives a formatter a fixed-offset zone equal to the real zone's offset at this instant.
std::string formatWith(icu::DateFormat& format, Instant instant, const TimeZone& zone)
{
    // The offset holds for this instant alone, so a formatter prepared here could be wrong for an
    // instant on the other side of a clock change.
    const int offset = zone.secondsFromGMT(instant);
    // The formatter takes ownership of the new zone. SimpleTimeZone counts in milliseconds, so
    // 7200 seconds become 7200000.
    format.adoptTimeZone(new icu::SimpleTimeZone(offset * 1000, icu::UnicodeString::fromUTF8(zone.identifier())));
    icu::UnicodeString out;
    // Rounding down rather than towards zero keeps instants before 1970 in their own second: -0.5
    // becomes -1, which is 23:59:59 UTC.
    format.format(std::floor(unixSeconds(instant)) * 1000.0, out);
    return toUtf8(out);
}

icu::Locale localeOf(std::string_view id)
{
    // ICU needs a null-terminated text, which a string_view does not promise, hence the temporary
    // string.
    return icu::Locale::createCanonical(std::string(id).c_str());
}

} // namespace

std::string currentLocale()
{
    // The first variable that is set and not empty wins; an empty one counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        std::string id(value);
        // The cut must come before the comparison below, so that "C.UTF-8" is recognised as "C". A
        // modifier goes too: "de_DE@euro" becomes "de_DE".
        if (const auto cut = id.find_first_of(".@"); cut != std::string::npos)
            id.resize(cut);
        if (id == "C" || id == "POSIX")
            return "en_US_POSIX";
        return id;
    }
    return "en_US_POSIX";
}

std::string formatSkeleton(Instant instant, const TimeZone& zone, std::string_view locale, std::string_view skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto loc = localeOf(locale);
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(loc, status));
    if (U_FAILURE(status))
        return {};
    const auto pattern = generator->getBestPattern(
        icu::UnicodeString::fromUTF8(icu::StringPiece(skeleton.data(), static_cast<int32_t>(skeleton.size()))), status);
    icu::SimpleDateFormat format(pattern, loc, status);
    if (U_FAILURE(status))
        return {};
    // Replaces the locale's own calendar, so that th_TH, for example, gets Gregorian years rather
    // than Buddhist ones. This must precede formatWith, which sets the zone on the calendar the
    // formatter holds at that moment.
    format.adoptCalendar(new icu::GregorianCalendar(loc, status));
    return formatWith(format, instant, zone);
}

std::string formatShortTime(Instant instant, const TimeZone& zone, std::string_view locale)
{
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, localeOf(locale)));
    if (!format)
        return {};
    return formatWith(*format, instant, zone);
}

std::string formatRelative(Instant instant, Instant now, std::string_view locale)
{
    struct Unit {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // Ordered from largest to smallest because the loop stops at the first unit that fits; a year
    // counts as 365 days and a month as 30.
    static constexpr Unit units[]
        = {{365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH}, {7.0 * 86400, UDAT_REL_UNIT_WEEK},
            {86400, UDAT_REL_UNIT_DAY}, {3600, UDAT_REL_UNIT_HOUR}, {60, UDAT_REL_UNIT_MINUTE}};
    const double difference = (instant - now).count();
    // A NaN difference reaches none of the thresholds below and so stays at 0 seconds.
    double offset = std::isfinite(difference) ? std::trunc(difference) : 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const auto& candidate : units) {
        if (std::abs(difference) >= candidate.seconds) {
            // With -90000 seconds the day is the first unit reached, and -90000 / 86400 = -1.04 is
            // cut to -1, one day ago.
            offset = std::trunc(difference / candidate.seconds);
            unit = candidate.unit;
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(
        localeOf(locale), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString out;
    formatter.format(offset, unit, out, status);
    return U_FAILURE(status) ? std::string() : toUtf8(out);
}

} // namespace vesk::text
