/*
 * The first rate-limited error, calendar before pull requests, decides the reset time, even when
 * it carries none.
 */
#include "sync/SyncReport.h"

namespace vesk {

std::optional<Instant> SyncReport::rateLimitReset() const
{
    for (const auto* error : {&calendarError, &pullRequestError})
        if (*error && (*error)->kind() == GitHubError::Case::rateLimited)
            return (*error)->resetAt();
    return std::nullopt;
}

} // namespace vesk
