#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/SecretStore.h"

namespace vesk {

// Items in memory, with the keyring's statuses; a status set in one of the *Fails fields answers every call of that
// kind. Calls may come from several threads (the model's sync reads on its worker); the fields are for a test
// to set and read while no call runs.
class MemorySecretStore final : public SecretStore {
public:
    using Key = std::pair<std::string, std::string>; // service, account

    std::map<Key, std::string> items;
    std::optional<Status> addFails, findFails, removeFails, removeAnyFails;
    int addCalls = 0, findCalls = 0, removeCalls = 0, removeAnyCalls = 0;

    Result add(std::string_view service, std::string_view account, std::string_view secret) override
    {
        const std::lock_guard lock(mutex_);
        ++addCalls;
        if (addFails)
            return {*addFails, "refused"};
        const auto [it, inserted] = items.try_emplace(Key(service, account), secret);
        if (!inserted)
            return {Status::duplicate, "duplicate"};
        return {};
    }
    Lookup find(std::string_view service, std::string_view account) override
    {
        const std::lock_guard lock(mutex_);
        ++findCalls;
        if (findFails)
            return {*findFails, std::nullopt, "refused"};
        const auto it = items.find(Key(service, account));
        if (it == items.end())
            return {Status::notFound, std::nullopt, {}};
        return {Status::success, it->second, {}};
    }
    Result remove(std::string_view service, std::string_view account) override
    {
        const std::lock_guard lock(mutex_);
        ++removeCalls;
        if (removeFails)
            return {*removeFails, "refused"};
        return items.erase(Key(service, account)) > 0 ? Result {} : Result {Status::notFound, {}};
    }
    Result removeAny(std::string_view service) override
    {
        const std::lock_guard lock(mutex_);
        ++removeAnyCalls;
        if (removeAnyFails)
            return {*removeAnyFails, "refused"};
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (it->first.first == service) {
                items.erase(it);
                return {};
            }
        }
        return {Status::notFound, {}};
    }

private:
    std::mutex mutex_;
};

} // namespace vesk
