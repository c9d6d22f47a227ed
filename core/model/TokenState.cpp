/*
 * Decides the state of one token from two sources: the sync report when it covers this account and
 * token, otherwise the saved owner login. The chosen kind and its single text, a login or an error
 * message, are what owner() and summary() work from.
 */
#include "model/TokenState.h"

#include "model/AccountResolver.h"

namespace vesk {

TokenState TokenState::resolve(const std::string& tokenID, const std::optional<std::string>& savedOwner,
    const std::string& account, const std::optional<SyncReport>& report)
{
    // A report for another account, or one that did not check this token, has no say here, and the
    // saved owner decides instead.
    if (report && !account.empty() && AccountResolver::same(report->login, account)
        && report->checkedTokenIDs.contains(tokenID)) {
        if (const auto error = report->tokenErrors.find(tokenID); error != report->tokenErrors.end()) {
            switch (error->second.kind()) {
            case GitHubError::Case::unauthorized:
                return rejected();
            case GitHubError::Case::tokenOwnerMismatch:
                return otherOwner(error->second.actual());
            default:
                // A failed check does not settle who owns the token, so the comparison with the
                // saved owner goes along with the message.
                return unavailable(error->second.message(), savedOwner && AccountResolver::same(*savedOwner, account));
            }
        }
        if (report->verifiedTokenIDs.contains(tokenID)) {
            // GitHub's own spelling of the login is preferred; the account's spelling stands in
            // when no owner was recorded.
            const auto owner = report->tokenOwners.find(tokenID);
            return counted(owner != report->tokenOwners.end() ? owner->second : account);
        }
    }
    if (!savedOwner || account.empty())
        return checking();
    if (AccountResolver::same(*savedOwner, account))
        return counted(*savedOwner);
    return otherOwner(*savedOwner);
}

std::optional<std::string> TokenState::owner() const
{
    // For these two kinds the text is a login. For unavailable it is an error message, which must
    // not be handed out as an owner.
    if (kind_ == Case::counted || kind_ == Case::otherOwner)
        return text_;
    return std::nullopt;
}

std::string TokenState::summary() const
{
    switch (kind_) {
    case Case::counted:
        return "Owned by @" + text_ + ", counted";
    case Case::otherOwner:
        return "Belongs to @" + text_ + ", not counted";
    case Case::unavailable:
        return "Not checked: " + text_;
    case Case::checking:
        return "Checking\u2026";
    case Case::rejected:
        break;
    }
    return "Rejected by GitHub, not counted";
}

} // namespace vesk
