/*
 * Settles a token's state in a fixed order: a report for the same account that checked the token
 * comes first, a failure in it outranks a verification, and the saved owner decides when the
 * report settles nothing. The readers below then interpret the one stored text by the state's
 * kind.
 */
#include "model/TokenState.h"

#include "model/AccountResolver.h"

namespace vesk {

TokenState TokenState::resolve(const std::string& tokenID, const std::optional<std::string>& savedOwner,
    const std::string& account, const std::optional<TokenReport>& report)
{
    // A report made for another account is ignored, so its results never carry over.
    if (report && !account.empty() && AccountResolver::same(report->login, account)
        && report->checkedTokenIDs.contains(tokenID)) {
        if (const auto failure = report->tokenFailures.find(tokenID); failure != report->tokenFailures.end()) {
            switch (failure->second.kind) {
            case TokenReport::Failure::Case::rejected:
                return rejected();
            case TokenReport::Failure::Case::otherOwner:
                return otherOwner(failure->second.text);
            case TokenReport::Failure::Case::unavailable:
                break;
            }
            // When the saved owner is this account, the cached flag keeps the token counting
            // although its check failed.
            return unavailable(failure->second.text, savedOwner && AccountResolver::same(*savedOwner, account));
        }
        if (report->verifiedTokenIDs.contains(tokenID)) {
            // A verified token without a recorded owner is shown under the account itself.
            const auto owner = report->tokenOwners.find(tokenID);
            return counted(owner != report->tokenOwners.end() ? owner->second : account);
        }
    }
    // Also reached by a token that was checked but neither failed nor was verified.
    if (!savedOwner || account.empty())
        return checking();
    if (AccountResolver::same(*savedOwner, account))
        return counted(*savedOwner);
    return otherOwner(*savedOwner);
}

std::optional<std::string> TokenState::owner() const
{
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
