#pragma once

#include <optional>
#include <string>

#include "model/AccessToken.h"
#include "text/Json.h"

namespace vesk {

// A saved token's metadata; the value itself lives only in the keyring, under the entry's id.
struct TokenEntry {
    std::string id;
    std::string label;
    AccessToken::Kind kind = AccessToken::Kind::fineGrained;
    std::optional<std::string> owner; // the login GitHub reported in the last sync that verified the token

    // "id", "label" and "kind" are required; a missing or null "owner" is none; other keys are ignored.
    static TokenEntry fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const TokenEntry&) const = default;
};

} // namespace vesk
