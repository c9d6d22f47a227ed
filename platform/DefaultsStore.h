#pragma once

#include <functional>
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
    // For changes made often while the user works (the settings): the same, except that the store may write
    // after the call returns, off the calling thread. Nothing is lost or reordered: a later write (of any key)
    // is never overtaken by an earlier one, the latest bytes win, and flush() and the store's destruction wait
    // for them. A failure known at once is answered; a later one shows in problem() and calls the listener.
    virtual Outcome<> setValueSoon(std::string_view key, const Json& value) { return setValue(key, value); }
    virtual void flush() { }
    // Called, on any thread, when a write made after its call changed problem(); the call to clear it waits for
    // a call in progress, so the listener may post to an object that clears it before it goes.
    virtual void setProblemListener(std::function<void()> listener) { (void)listener; }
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
