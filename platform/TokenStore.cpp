/*
 * Keeps each token in two places joined by the entry's id: its metadata in a list in the defaults,
 * its value in the keyring. Adding and deleting both touch the keyring first, so when the keyring
 * refuses, the list is left unchanged and still names what is there. Reading stops at kMaxEntries,
 * and save() carries the stored entries past that limit along.
 */
#include "platform/TokenStore.h"

#include <algorithm>

#include <QUuid>

#include "platform/DefaultsStore.h"
#include "platform/SecretStore.h"
#include "text/Text.h"

namespace vesk {

namespace {

// A missing item, a keyring that does not answer and bytes that are not valid UTF-8 all give none;
// callers cannot tell them apart.
std::optional<std::string> readableSecret(SecretStore& secrets, const std::string& id)
{
    auto found = secrets.find(TokenStore::service, id);
    if (found.status != SecretStore::Status::success || !found.secret || !text::isValidUtf8(*found.secret))
        return std::nullopt;
    return std::move(found.secret);
}

} // namespace

TokenStore::TokenStore(DefaultsStore& defaults, SecretStore& secrets)
    : defaults_(defaults)
    , secrets_(secrets)
{ }

std::optional<Json> TokenStore::storedList() const
{
    auto stored = defaults_.value(kEntriesKey);
    if (!stored || !stored->is_array())
        return std::nullopt;
    return stored;
}

std::vector<TokenEntry> TokenStore::load() const
{
    const auto stored = storedList();
    if (!stored)
        return {};
    const auto read = static_cast<std::ptrdiff_t>(std::min(stored->size(), kMaxEntries));
    try {
        // Decodes just the entries within the limit: a malformed one among them empties the whole
        // result, while one past the limit has no effect.
        return json::decode<std::vector<TokenEntry>>(Json(stored->begin(), stored->begin() + read));
    } catch (const DecodingError&) {
        return {};
    }
}

std::size_t TokenStore::ignoredEntries() const
{
    const auto stored = storedList();
    // The sizes are unsigned, so the comparison must come first: subtracting from a shorter list
    // would wrap to a huge number.
    return stored && stored->size() > kMaxEntries ? stored->size() - kMaxEntries : 0;
}

void TokenStore::save(const std::vector<TokenEntry>& entries)
{
    Json encoded;
    try {
        encoded = json::encode(entries);
    } catch (const std::exception&) {
        return;
    }
    // Callers pass what load() gave them, so the rest of the list has to be put back. If the limit
    // were 3 and 5 entries were stored, deleting one of the first 3 would save 2 + 2 = 4, and the
    // next load() would read one that was ignored before.
    if (const auto stored = storedList(); stored && stored->size() > kMaxEntries)
        encoded.insert(encoded.end(), stored->begin() + static_cast<std::ptrdiff_t>(kMaxEntries), stored->end());
    defaults_.setValue(kEntriesKey, encoded);
}

std::optional<std::string> TokenStore::secret(const std::string& id)
{
    return readableSecret(secrets_, id);
}

std::vector<AccessToken> TokenStore::accessTokens()
{
    return accessTokens(secrets_, load());
}

std::vector<AccessToken> TokenStore::accessTokens(SecretStore& secrets, const std::vector<TokenEntry>& entries)
{
    std::vector<AccessToken> tokens;
    // Entries without a readable value are skipped, so the result can be shorter than the list.
    for (const auto& entry : entries)
        if (auto value = readableSecret(secrets, entry.id))
            tokens.emplace_back(entry.id, std::move(*value));
    return tokens;
}

void TokenStore::updateOwners(const std::map<std::string, std::optional<std::string>>& owners)
{
    auto entries = load();
    for (auto& entry : entries) {
        const auto it = owners.find(entry.id);
        // An id missing from the map keeps its owner; an id mapped to none has its owner cleared.
        if (it != owners.end())
            entry.owner = it->second;
    }
    save(entries);
}

Outcome<TokenEntry> TokenStore::add(const std::string& value, const std::string& label)
{
    // A token past the entries read could never be used.
    if (load().size() >= kMaxEntries)
        return Outcome<TokenEntry>::failure(
            "Veskograph keeps at most " + std::to_string(kMaxEntries) + " tokens. Remove one before adding another.");
    const auto id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    const auto kind = AccessToken::kindOf(value);
    const auto stored = secrets_.add(service, id, value);
    if (!stored.ok())
        return Outcome<TokenEntry>::failure(stored.reason);
    // Taken before the list is changed, as the way back if saving fails.
    const auto previous = defaults_.value(kEntriesKey);
    auto entries = load();
    TokenEntry entry {id, label, kind, std::nullopt};
    entries.push_back(entry);
    Json encoded = json::encode(entries);
    if (const auto saved = defaults_.setValue(kEntriesKey, encoded); !saved) {
        // A value nobody lists could never be used or removed: take it back out of the keyring. The defaults
        // keep a failed change in memory, where the next save of any key would write the entry without its
        // value: put the list back as it was.
        secrets_.remove(service, id);
        if (previous)
            defaults_.setValue(kEntriesKey, *previous);
        else
            defaults_.removeValue(kEntriesKey);
        return Outcome<TokenEntry>::failure("The token list could not be saved. " + saved.reason());
    }
    return Outcome<TokenEntry>::success(std::move(entry));
}

bool TokenStore::deleteToken(const std::string& id)
{
    const auto removed = secrets_.remove(service, id);
    // notFound counts as removed, so an entry whose value has already gone from the keyring can
    // still be taken off the list.
    if (!removed.ok() && removed.status != SecretStore::Status::notFound)
        return false;
    auto entries = load();
    std::erase_if(entries, [&](const TokenEntry& entry) { return entry.id == id; });
    save(entries);
    return true;
}

bool TokenStore::deleteAll()
{
    // Each call removes one item, so two items take three calls: two successes, then notFound, at
    // which point the list is dropped. The bound ends the loop if the keyring keeps reporting
    // success; the list then stays.
    for (int call = 0; call < kMaxDeleteAllCalls; ++call) {
        const auto removed = secrets_.removeAny(service);
        if (removed.status == SecretStore::Status::notFound) {
            defaults_.removeValue(kEntriesKey);
            return true;
        }
        if (!removed.ok())
            return false;
    }
    return false;
}

} // namespace vesk
