#pragma once

#include <optional>
#include <string_view>

#include "github/HTTPTransport.h"
#include "model/Instant.h"

namespace vesk {

// The check every GitHub reply passes before its body is read: 2xx passes; 401 is unauthorized; 403 and 429
// follow the rate-limit headers; 404 and 422 are notFound; every other status is http(status). Throws
// GitHubError; `now` dates a "Retry-After" delay.
void checkGitHubStatus(const HTTPResponse& response, Instant now);

// A header's whole text as a finite double ("30", "1.5"); spaces, trailing characters, "inf" and "nan" give none.
std::optional<double> headerNumber(std::string_view text);

// The longest wait a rate-limit header can impose: a time further ahead than this, or a number that is not
// finite ("inf", "nan", "1e999"), is taken as this far ahead, so that one bad header cannot stop syncing
// indefinitely.
inline constexpr Seconds kLongestRateLimitWait {3600.0};

// When a "Retry-After" text (seconds from now) lets requests through again, capped as above; none when the
// text is not a number.
std::optional<Instant> retryAfterInstant(std::string_view text, Instant now);
// When an "X-RateLimit-Reset" text (seconds since 1970-01-01T00:00:00Z) lets requests through again, capped as
// above; none when the text is not a number.
std::optional<Instant> rateLimitResetInstant(std::string_view text, Instant now);

} // namespace vesk
