#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Outcome.h"
#include "text/Json.h"

namespace vesk {

// The user defaults: JSON values under string keys, read once and kept in memory, written through on every
// change. Used from the GUI thread only.
class DefaultsStore {
public:
    virtual ~DefaultsStore() = default;

    virtual std::optional<Json> value(std::string_view key) const = 0;
    // A failure when the change could not be stored, with the reason (also kept in problem()); the in-memory
    // copy holds the new value all the same.
    virtual Outcome<> setValue(std::string_view key, const Json& value) = 0;
    virtual Outcome<> removeValue(std::string_view key) = 0;
    // Forgets every key, in memory and on disk.
    virtual Outcome<> removeDomain() = 0;
    // The last load or write failure, for the user to read; empty when there is none.
    virtual std::string problem() const = 0;

    // Convenience for the persisted flags.
    bool boolValue(std::string_view key, bool fallback = false) const
    {
        const auto stored = value(key);
        return stored && stored->is_boolean() ? stored->get<bool>() : fallback;
    }
};

} // namespace vesk
