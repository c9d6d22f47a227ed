#pragma once

#include <optional>
#include <string>
#include <utility>

namespace vesk {

// How an operation of the platform layer answers when it can fail in an expected way (a keyring that refuses,
// a file that cannot be written): whether it succeeded and, when not, why, in a text for the user that never
// holds a secret. `Outcome<T>` holds the operation's result exactly on success. Stores whose callers tell kinds
// of failure apart add their status beside the reason (SecretStore).
template <typename T = void>
class Outcome {
public:
    static Outcome success(T value) { return Outcome(std::move(value), {}); }
    static Outcome failure(std::string reason) { return Outcome(std::nullopt, std::move(reason)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only on success.
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    T value_or(T fallback) const { return value_.value_or(std::move(fallback)); }
    // Empty on success.
    const std::string& reason() const { return reason_; }

private:
    Outcome(std::optional<T> value, std::string reason)
        : value_(std::move(value))
        , reason_(std::move(reason))
    { }

    std::optional<T> value_;
    std::string reason_;
};

template <>
class Outcome<void> {
public:
    static Outcome success() { return Outcome(true, {}); }
    static Outcome failure(std::string reason) { return Outcome(false, std::move(reason)); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& reason() const { return reason_; }

private:
    Outcome(bool ok, std::string reason)
        : ok_(ok)
        , reason_(std::move(reason))
    { }

    bool ok_;
    std::string reason_;
};

} // namespace vesk
