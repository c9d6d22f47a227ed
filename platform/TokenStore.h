#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/AccessToken.h"
#include "model/BuildInfo.h"
#include "platform/Outcome.h"
#include "platform/TokenEntry.h"

namespace vesk {

class DefaultsStore;
class SecretStore;

// The only place that reads or writes the user's GitHub tokens: the list of entries (metadata, never a value)
// in the defaults under "tokenEntries", and each value as one keyring item of `service` whose account is the
// entry's id. No state of its own; every call goes to the two stores. GUI thread only.
class TokenStore {
public:
    static constexpr const char* service = VESK_APP_ID ".github-token";
    static constexpr const char* kEntriesKey = "tokenEntries";
    // Delete-all stops after this many successful deletions and reports failure.
    static constexpr int kMaxDeleteAllCalls = 100;

    TokenStore(DefaultsStore& defaults, SecretStore& secrets);

    // The saved list, in the order the tokens were added; empty when absent or when it does not decode.
    std::vector<TokenEntry> load() const;
    void save(const std::vector<TokenEntry>& entries);
    // The value of the token with this id; none when the keyring has none or it is not UTF-8.
    std::optional<std::string> secret(const std::string& id);
    // Every listed token whose value is readable, in list order.
    std::vector<AccessToken> accessTokens();
    // Sets each listed entry's owner from the map (a mapped none clears it) and saves the list.
    void updateOwners(const std::map<std::string, std::optional<std::string>>& owners);
    // Stores a new token and answers its entry; a failure when the keyring refuses or the list cannot be saved,
    // with the reason (a text for the user, never holding the value).
    Outcome<TokenEntry> add(const std::string& value, const std::string& label);
    // Deletes one token; false when the keyring refuses, and then nothing changed. An item already gone counts
    // as deleted.
    bool deleteToken(const std::string& id);
    // Deletes every token item of the service and, once that is confirmed, the list.
    bool deleteAll();

private:
    DefaultsStore& defaults_;
    SecretStore& secrets_;
};

} // namespace vesk
