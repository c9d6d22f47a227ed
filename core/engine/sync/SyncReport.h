#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "github/GitHubError.h"
#include "model/Instant.h"
#include "model/TokenReport.h"
#include "sync/PullRequestSyncMode.h"

namespace vesk {

// What one sync found, filled step by step and returned whole however far the sync got. Every token id of the
// request is in `checkedTokenIDs`; an id is in at most one of `verifiedTokenIDs` and `tokenErrors`.
struct SyncReport {
    // The account the sync resolved, also when it then proved invalid.
    std::string login;
    std::set<std::string> checkedTokenIDs;
    // Owner logins exactly as GitHub sent them, for every token whose owner query succeeded.
    std::map<std::string, std::string> tokenOwners;
    // Why the account could not be measured (invalid login, unreadable sync state, calendar fetch or write).
    std::optional<GitHubError> calendarError;
    // Why pull requests were not synced, or not completely.
    std::optional<GitHubError> pullRequestError;
    bool tokenVerified = false;
    std::set<std::string> verifiedTokenIDs;
    // Failed owner queries, and tokenOwnerMismatch for tokens owned by someone else.
    std::map<std::string, GitHubError> tokenErrors;
    std::optional<PullRequestSyncMode> pullRequestSyncMode;

    // When GitHub allows requests again: the reset of the first of calendarError and pullRequestError that is
    // rateLimited (possibly absent itself); token errors are never consulted.
    std::optional<Instant> rateLimitReset() const;

    // The part a token's state is decided from: an unauthorized token is rejected, one owned by someone else
    // names that owner, any other failure leaves it unavailable with the error's message. Implicit, so that the
    // report itself is what a token's state is resolved against.
    operator TokenReport() const;

    bool operator==(const SyncReport&) const = default;
};

} // namespace vesk
