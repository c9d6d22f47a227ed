/*
 * Builds the errors that carry a payload, words each error for the user and compares errors. A
 * factory sets the kind first, then the fields belonging to it, and leaves the others at their
 * defaults. Wording and comparison both switch on the kind and read those same fields, so a new
 * payload has to be handled in all three places.
 */
#include "github/GitHubError.h"

#include <locale>

#include "text/Text.h"
#include "text/TimeText.h"

namespace vesk {

GitHubError GitHubError::tokenOwnerMismatch(std::string expected, std::string actual)
{
    GitHubError error(Case::tokenOwnerMismatch);
    // The owner is the server's text, shown in a notice.
    error.expected_ = text::validUtf8(expected);
    error.actual_ = text::validUtf8(actual);
    return error;
}

GitHubError GitHubError::rateLimited(std::optional<Instant> resetAt)
{
    GitHubError error(Case::rateLimited);
    error.resetAt_ = resetAt;
    return error;
}

GitHubError GitHubError::http(std::int64_t status)
{
    GitHubError error(Case::http);
    error.status_ = status;
    return error;
}

std::string GitHubError::message() const
{
    // Locale and zone are looked up at each call, not stored, so one error can read differently
    // after either changes.
    return message(text::defaultLocaleID(), TimeZone::current());
}

std::string GitHubError::message(const std::string& localeID, const TimeZone& zone) const
{
    switch (kind_) {
    case Case::tokenOwnerMismatch:
        return "The token belongs to " + actual_ + ", not " + expected_ + ". PR data is not counted.";
    case Case::rateLimited:
        if (resetAt_)
            return "GitHub rate limit reached. Retrying after " + text::shortTimeText(*resetAt_, zone, localeID) + ".";
        return "GitHub rate limit reached. Retrying later.";
    case Case::http:
        return "GitHub returned HTTP " + std::to_string(status_) + ".";
    case Case::invalidLogin:
        return "That is not a valid GitHub username.";
    case Case::notFound:
        return "GitHub could not find that account.";
    case Case::unauthorized:
        return "GitHub rejected the token. Check it has not expired or been revoked.";
    case Case::malformedResponse:
        return "GitHub returned data Veskograph could not read.";
    case Case::offline:
        return "GitHub is unreachable. Showing cached data.";
    }
    return {};
}

const char* GitHubError::what() const noexcept
{
    // A bare pointer carries no length, so the text must be null-terminated and outlive this
    // error, as the string literals in EnumNames do.
    return enumText(kind_).data();
}

bool GitHubError::operator==(const GitHubError& other) const
{
    if (kind_ != other.kind_)
        return false;
    // Only the payload of the shared kind counts: two rateLimited errors with different reset
    // times are unequal.
    switch (kind_) {
    case Case::tokenOwnerMismatch:
        return expected_ == other.expected_ && actual_ == other.actual_;
    case Case::rateLimited:
        return resetAt_ == other.resetAt_;
    case Case::http:
        return status_ == other.status_;
    default:
        return true;
    }
}

} // namespace vesk
