#pragma once

#include <map>
#include <set>
#include <string>

namespace vesk {

// What the last sync learned about the saved tokens: the part of its report that a token's state is decided
// from, already in the terms of that state, so that whoever shows token states needs nothing of the engine.
struct TokenReport {
    // A token whose check failed, as far as its state is concerned.
    struct Failure {
        enum class Case { rejected, otherOwner, unavailable };
        Case kind;
        // The login the token belongs to for otherOwner, the reason for the user for unavailable.
        std::string text;

        bool operator==(const Failure&) const = default;
    };

    // The account the sync resolved.
    std::string login;
    std::set<std::string> checkedTokenIDs;
    std::set<std::string> verifiedTokenIDs;
    // Owner logins exactly as GitHub sent them.
    std::map<std::string, std::string> tokenOwners;
    std::map<std::string, Failure> tokenFailures;

    bool operator==(const TokenReport&) const = default;
};

} // namespace vesk
