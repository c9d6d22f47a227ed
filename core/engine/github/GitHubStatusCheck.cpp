/*
 * Turns a reply's status and rate-limit headers into either a plain return or a thrown
 * GitHubError. Header texts go through one strict number parser; the two time readers then turn
 * the number into an instant and cap it against the same `now`. The status check tries
 * "Retry-After" before the reset time.
 */
#include "github/GitHubStatusCheck.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include <locale.h>

#include "github/GitHubError.h"

namespace vesk {

namespace {

// The C library's conversion in the "C" locale, as the platform's text-to-double conversion: decimal or
// hexadecimal, an optional sign, the whole text; it would skip leading white space, which must fail here.
// Infinities and NaN are kept.
std::optional<double> wholeTextDouble(std::string_view text)
{
    // Created once and kept for the life of the process, so the decimal point stays "." whatever
    // locale the program sets.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale);
    // Rejects trailing characters such as "30s", and also a text with an embedded null, where the
    // conversion stops early.
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

Instant cappedAt(Instant at, Instant now)
{
    // A reset 7200 seconds ahead becomes 3600 seconds ahead; a time already past is returned
    // unchanged.
    const Instant latest = now + kLongestRateLimitWait;
    return at > latest ? latest : at;
}

} // namespace

std::optional<double> headerNumber(std::string_view text)
{
    const auto value = wholeTextDouble(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<Instant> retryAfterInstant(std::string_view text, Instant now)
{
    const auto seconds = wholeTextDouble(text);
    if (!seconds)
        return std::nullopt;
    if (!std::isfinite(*seconds))
        return now + kLongestRateLimitWait;
    return cappedAt(now + Seconds {*seconds}, now);
}

std::optional<Instant> rateLimitResetInstant(std::string_view text, Instant now)
{
    const auto seconds = wholeTextDouble(text);
    if (!seconds)
        return std::nullopt;
    // Tested before the cap, which relies on an ordering comparison that NaN would fail.
    if (!std::isfinite(*seconds))
        return now + kLongestRateLimitWait;
    return cappedAt(instantFromUnixSeconds(*seconds), now);
}

void checkGitHubStatus(const HTTPResponse& response, Instant now)
{
    const auto status = response.status;
    if (status >= 200 && status <= 299)
        return;
    if (status == 401)
        throw GitHubError::unauthorized();
    if (status == 404 || status == 422)
        throw GitHubError::notFound();
    if (status == 403 || status == 429) {
        const auto retryAfter = response.header("Retry-After");
        const auto reset = response.header("X-RateLimit-Reset");
        const auto remaining = response.header("X-RateLimit-Remaining");
        // A "Retry-After" that is not a number, such as an HTTP date, falls through to the checks
        // below.
        if (retryAfter)
            if (const auto at = retryAfterInstant(*retryAfter, now))
                throw GitHubError::rateLimited(at);
        // A 403 needs "X-RateLimit-Remaining" to be exactly "0" here, otherwise it ends as
        // http(403); a 429 is a rate limit even with no usable reset time.
        if ((remaining && *remaining == "0") || status == 429)
            throw GitHubError::rateLimited(reset ? rateLimitResetInstant(*reset, now) : std::nullopt);
    }
    throw GitHubError::http(status);
}

} // namespace vesk
