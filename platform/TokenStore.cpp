#include "platform/TokenStore.h"

#include <QUuid>

#include "platform/DefaultsStore.h"
#include "platform/SecretStore.h"
#include "text/Text.h"

namespace vesk {

TokenStore::TokenStore(DefaultsStore& defaults, SecretStore& secrets)
    : defaults_(defaults)
    , secrets_(secrets)
{ }

std::vector<TokenEntry> TokenStore::load() const
{
    const auto stored = defaults_.value(kEntriesKey);
    if (!stored)
        return {};
    try {
        return json::decode<std::vector<TokenEntry>>(*stored);
    } catch (const DecodingError&) {
        return {};
    }
}

void TokenStore::save(const std::vector<TokenEntry>& entries)
{
    Json encoded;
    try {
        encoded = json::encode(entries);
    } catch (const std::exception&) {
        return;
    }
    defaults_.setValue(kEntriesKey, encoded);
}

std::optional<std::string> TokenStore::secret(const std::string& id)
{
    auto found = secrets_.find(service, id);
    if (found.status != SecretStore::Status::success || !found.secret || !text::isValidUtf8(*found.secret))
        return std::nullopt;
    return std::move(found.secret);
}

std::vector<AccessToken> TokenStore::accessTokens()
{
    std::vector<AccessToken> tokens;
    for (const auto& entry : load())
        if (auto value = secret(entry.id))
            tokens.emplace_back(entry.id, std::move(*value));
    return tokens;
}

void TokenStore::updateOwners(const std::map<std::string, std::optional<std::string>>& owners)
{
    auto entries = load();
    for (auto& entry : entries) {
        const auto it = owners.find(entry.id);
        if (it != owners.end())
            entry.owner = it->second;
    }
    save(entries);
}

Outcome<TokenEntry> TokenStore::add(const std::string& value, const std::string& label)
{
    const auto id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    const auto kind = AccessToken::kindOf(value);
    const auto stored = secrets_.add(service, id, value);
    if (!stored.ok())
        return Outcome<TokenEntry>::failure(stored.reason);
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
    if (!removed.ok() && removed.status != SecretStore::Status::notFound)
        return false;
    auto entries = load();
    std::erase_if(entries, [&](const TokenEntry& entry) { return entry.id == id; });
    save(entries);
    return true;
}

bool TokenStore::deleteAll()
{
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
