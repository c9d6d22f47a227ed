/*
 * Formats a number for a locale through ICU; a failure reported by ICU gives an empty text, like a
 * non-finite value.
 */
#include "text/NumberText.h"

#include <algorithm>
#include <cmath>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace vesk::text {

std::string formatDecimal(double value, int fractionDigits, std::string_view locale)
{
    if (!std::isfinite(value))
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Digit counts outside 0 to 20 are clamped, so -1 gives none. ICU rounds half to even by
    // default: 2.5 without fraction digits becomes "2".
    const auto formatter
        = icu::number::NumberFormatter::withLocale(icu::Locale::createFromName(std::string(locale).c_str()))
              .precision(icu::number::Precision::fixedFraction(std::clamp(fractionDigits, 0, 20)))
              .grouping(UNUM_GROUPING_AUTO);
    const auto formatted = formatter.formatDouble(value, status);
    if (U_FAILURE(status))
        return {};
    std::string out;
    formatted.toString(status).toUTF8String(out);
    return U_FAILURE(status) ? std::string() : out;
}

} // namespace vesk::text
