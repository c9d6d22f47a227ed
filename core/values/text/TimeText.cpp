/*
 * Words instants as localised text through ICU, taking the zone offset from the caller's TimeZone.
 * shortTimeText and formatSkeleton differ in how they get a DateFormat, but both hand it to
 * formatAtOffset, which sets the offset and formats. formatRelative needs no zone, since it words
 * only the difference between two instants. The skeleton and relative paths keep their ICU objects
 * in thread_local maps, so no lock guards them. Where ICU reports a failure, the result is an
 * empty string.
 */
#include "text/TimeText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace vesk::text {

namespace {

// date/tz and ICU both work on years up to about 9999 here; instants outside are clamped to that range.
constexpr double kLargestSeconds = 2.5e11;

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Formats at a fixed offset equal to the zone's real offset at this instant (from date/tz, not ICU's data).
std::string formatAtOffset(icu::DateFormat& format, Instant instant, const TimeZone& zone)
{
    // NaN and infinities become the epoch first, because clamp would let NaN through.
    double seconds = instant.time_since_epoch().count();
    if (!std::isfinite(seconds))
        seconds = 0;
    seconds = std::clamp(seconds, -kLargestSeconds, kLargestSeconds);
    const Instant clamped {Seconds {seconds}};
    // The offset is the one in force at the clamped instant, so summer time counts: two hours
    // ahead of GMT is 7200 s, or 7200000 ms.
    const std::int32_t offsetMillis = zone.secondsFromGMT(clamped) * 1000;
    // The format takes ownership of the zone, hence the bare new. A kept format still carries the
    // offset of its previous use, so this has to happen before each formatting.
    format.adoptTimeZone(new icu::SimpleTimeZone(offsetMillis, icu::UnicodeString(u"Etc/Offset")));
    icu::UnicodeString out;
    // ICU counts milliseconds since 1970. floor drops the fraction towards the past on both sides
    // of the epoch: -0.5 s becomes -1000 ms, not 0.
    format.format(std::floor(seconds) * 1000.0, out);
    return utf8(out);
}

} // namespace

std::string defaultLocaleID()
{
    return icu::Locale::getDefault().getName();
}

std::string shortTimeText(Instant instant, const TimeZone& zone, const std::string& localeID)
{
    // The caller owns the format ICU returns, and a null one means it could not be made.
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale::createFromName(localeID.c_str())));
    if (!format)
        return {};
    return formatAtOffset(*format, instant, zone);
}

std::string formatSkeleton(Instant instant, const TimeZone& zone, std::string_view locale, std::string_view skeleton)
{
    // Making a pattern generator costs far more than formatting, and views word hundreds of days per drawing: each
    // thread keeps the formats it made, a few per locale and skeleton, and one generator per locale for them.
    constexpr std::size_t kKeptFormats = 64;
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>> formats;
    thread_local std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>, std::less<>> generators;
    std::pair key {std::string(locale), std::string(skeleton)};
    auto found = formats.find(key);
    if (found == formats.end()) {
        UErrorCode status = U_ZERO_ERROR;
        const auto loc = icu::Locale::createFromName(key.first.c_str());
        auto madeGenerator = generators.find(key.first);
        if (madeGenerator == generators.end()) {
            std::unique_ptr<icu::DateTimePatternGenerator> made(
                icu::DateTimePatternGenerator::createInstance(loc, status));
            // Nothing has been stored yet, so the next call for this locale tries again.
            if (U_FAILURE(status))
                return {};
            // The whole map is emptied when full, which bounds memory without tracking use.
            // Formats already made hold their own pattern and do not need their generator any
            // more.
            if (generators.size() >= kKeptFormats)
                generators.clear();
            madeGenerator = generators.emplace(key.first, std::move(made)).first;
        }
        auto& generator = madeGenerator->second;
        // The skeleton only names the fields; the generator picks their order and punctuation for
        // the locale. Its status is checked after the next step, since ICU calls do nothing once
        // the status holds a failure.
        const auto pattern = generator->getBestPattern(
            icu::UnicodeString::fromUTF8(icu::StringPiece(skeleton.data(), static_cast<int32_t>(skeleton.size()))),
            status);
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, loc, status);
        if (U_FAILURE(status))
            return {};
        // Some locales default to another calendar: Thai would show 2024 as 2567. The calendar
        // must be in place before formatAtOffset runs, because the time zone is set on the
        // calendar the format holds.
        format->adoptCalendar(new icu::GregorianCalendar(loc, status));
        if (U_FAILURE(status))
            return {};
        if (formats.size() >= kKeptFormats)
            formats.clear();
        // The key is moved only here, after its last use above; emplace gives a valid iterator
        // even when the map was just cleared.
        found = formats.emplace(std::move(key), std::move(format)).first;
    }
    return formatAtOffset(*found->second, instant, zone);
}

std::string formatRelative(Instant instant, Instant now, std::string_view locale)
{
    struct Unit {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // Ordered from largest to smallest, because the loop takes the first unit that fits. Months
    // and years are fixed lengths of 30 and 365 days, not calendar ones.
    static constexpr Unit units[]
        = {{365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH}, {7.0 * 86400, UDAT_REL_UNIT_WEEK},
            {86400, UDAT_REL_UNIT_DAY}, {3600, UDAT_REL_UNIT_HOUR}, {60, UDAT_REL_UNIT_MINUTE}};
    const double difference = (instant - now).count();
    // Stays in use when the difference is under a minute: -42.7 s becomes -42 seconds.
    double offset = std::isfinite(difference) ? std::trunc(difference) : 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const auto& candidate : units) {
        if (std::abs(difference) >= candidate.seconds) {
            // Truncation towards zero counts whole units only and keeps the sign for past or
            // future: -10000 s is too short for a day, and -10000 / 3600 = -2.78 gives -2 hours.
            offset = std::trunc(difference / candidate.seconds);
            unit = candidate.unit;
            break;
        }
    }
    // Making the formatter loads the locale's data and number formats; each thread keeps one per locale.
    thread_local std::map<std::string, std::unique_ptr<icu::RelativeDateTimeFormatter>, std::less<>> formatters;
    UErrorCode status = U_ZERO_ERROR;
    auto found = formatters.find(locale);
    if (found == formatters.end()) {
        auto made
            = std::make_unique<icu::RelativeDateTimeFormatter>(icu::Locale::createFromName(std::string(locale).c_str()),
                nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
        if (U_FAILURE(status))
            return {};
        if (formatters.size() >= 16)
            formatters.clear();
        found = formatters.emplace(std::string(locale), std::move(made)).first;
    }
    icu::UnicodeString out;
    found->second->format(offset, unit, out, status);
    return U_FAILURE(status) ? std::string() : utf8(out);
}

} // namespace vesk::text
