/*
 * Two read-only views of a report: the reset time is picked from the two step errors, and the
 * token part is copied out with each GitHubError narrowed to one of three failure cases.
 */
#include "sync/SyncReport.h"

namespace vesk {

std::optional<Instant> SyncReport::rateLimitReset() const
{
    // The calendar error is looked at first, so when both are rate limited its reset is the
    // answer, even if only the pull-request error carries a time.
    for (const auto* error : {&calendarError, &pullRequestError})
        if (*error && (*error)->kind() == GitHubError::Case::rateLimited)
            return (*error)->resetAt();
    return std::nullopt;
}

SyncReport::operator TokenReport() const
{
    TokenReport tokens {login, checkedTokenIDs, verifiedTokenIDs, tokenOwners, {}};
    // Ids are unique keys in both maps, so emplace never meets an entry that is already there.
    for (const auto& [id, error] : tokenErrors) {
        switch (error.kind()) {
        case GitHubError::Case::unauthorized:
            tokens.tokenFailures.emplace(id, TokenReport::Failure {TokenReport::Failure::Case::rejected, {}});
            break;
        case GitHubError::Case::tokenOwnerMismatch:
            tokens.tokenFailures.emplace(
                id, TokenReport::Failure {TokenReport::Failure::Case::otherOwner, error.actual()});
            break;
        default:
            tokens.tokenFailures.emplace(
                id, TokenReport::Failure {TokenReport::Failure::Case::unavailable, error.message()});
            break;
        }
    }
    return tokens;
}

} // namespace vesk
