#pragma once

#include "platform/DefaultsStore.h"

namespace vesk {

// The model's view of the defaults: every read and write goes through to the store until seal(), after which
// writes are refused and nothing reaches the store any more. Once all data is removed, nothing the program
// still holds in memory (settings, tokens, the notification switch) may be written back.
class SealableDefaultsStore final : public DefaultsStore {
public:
    explicit SealableDefaultsStore(DefaultsStore& store)
        : store_(store)
    { }

    void seal() { sealed_ = true; }
    bool isSealed() const { return sealed_; }
    // The store itself, for the removal's own last step.
    DefaultsStore& unsealed() { return store_; }

    std::optional<Json> value(std::string_view key) const override { return store_.value(key); }
    Outcome<> setValue(std::string_view key, const Json& value) override
    {
        return sealed_ ? refused() : store_.setValue(key, value);
    }
    Outcome<> setValueSoon(std::string_view key, const Json& value) override
    {
        return sealed_ ? refused() : store_.setValueSoon(key, value);
    }
    void flush() override { store_.flush(); }
    void setProblemListener(std::function<void()> listener) override { store_.setProblemListener(std::move(listener)); }
    Outcome<> removeValue(std::string_view key) override { return sealed_ ? refused() : store_.removeValue(key); }
    Outcome<> removeDomain() override { return sealed_ ? refused() : store_.removeDomain(); }
    std::string problem() const override { return store_.problem(); }

private:
    static Outcome<> refused()
    {
        return Outcome<>::failure("All data was removed; nothing is saved until Veskograph starts again.");
    }

    DefaultsStore& store_;
    bool sealed_ = false;
};

} // namespace vesk
