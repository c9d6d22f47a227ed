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

} // namespace vesk
