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
// entry's id. No state of its own; every call goes to the two stores. GUI thread only, but for the static
// accessTokens, which reads only the keyring.
//
// Only the first kMaxEntries entries of the list are read (each one is a keyring call when the tokens are read);
// the rest are kept in the list as they are, after the ones read, and ignoredEntries() counts them.
class TokenStore {
public:
    static constexpr const char* service = VESK_APP_ID ".github-token";
    static constexpr const char* kEntriesKey = "tokenEntries";
    // Delete-all stops after this many successful deletions and reports failure.
    static constexpr int kMaxDeleteAllCalls = 100;
    // Entries read from the list: far more tokens than anybody saves.
    static constexpr std::size_t kMaxEntries = 100;

    TokenStore(DefaultsStore& defaults, SecretStore& secrets);

    // The saved list, in the order the tokens were added, at most its first kMaxEntries; empty when absent or
    // when those do not decode.
    std::vector<TokenEntry> load() const;
    // How many entries the list holds past the ones load() reads.
    std::size_t ignoredEntries() const;
    // Saves `entries` in place of what load() answers; the entries past those are kept after them.
    void save(const std::vector<TokenEntry>& entries);
    // The value of the token with this id; none when the keyring has none or it is not UTF-8.
    std::optional<std::string> secret(const std::string& id);
    // Every listed token whose value is readable, in list order.
    std::vector<AccessToken> accessTokens();
    // The same for these entries, from this keyring alone: safe on any thread that may call `secrets`.
    static std::vector<AccessToken> accessTokens(SecretStore& secrets, const std::vector<TokenEntry>& entries);
    // Sets each listed entry's owner from the map (a mapped none clears it) and saves the list.
    void updateOwners(const std::map<std::string, std::optional<std::string>>& owners);
    // Stores a new token and answers its entry; a failure when the keyring refuses, the list cannot be saved or
    // already holds kMaxEntries entries, with the reason (a text for the user, never holding the value).
    Outcome<TokenEntry> add(const std::string& value, const std::string& label);
    // Deletes one token; false when the keyring refuses, and then nothing changed. An item already gone counts
    // as deleted.
    bool deleteToken(const std::string& id);
    // Deletes every token item of the service and, once that is confirmed, the list.
    bool deleteAll();

private:
    // The stored list when it is one (anything else counts as none).
    std::optional<Json> storedList() const;

    DefaultsStore& defaults_;
    SecretStore& secrets_;
};

} // namespace vesk
