#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "model/Instant.h"
#include "model/TimeZone.h"
#include "text/EnumText.h"

namespace vesk {

// The one error of the GitHub side. Each case has a fixed user message that is shown unchanged.
class GitHubError : public std::exception {
public:
    enum class Case {
        tokenOwnerMismatch,
        rateLimited,
        http,
        invalidLogin,
        notFound,
        unauthorized,
        malformedResponse,
        offline,
    };

    static GitHubError tokenOwnerMismatch(std::string expected, std::string actual);
    static GitHubError rateLimited(std::optional<Instant> resetAt = std::nullopt);
    static GitHubError http(std::int64_t status);
    static GitHubError invalidLogin() { return GitHubError(Case::invalidLogin); }
    static GitHubError notFound() { return GitHubError(Case::notFound); }
    static GitHubError unauthorized() { return GitHubError(Case::unauthorized); }
    static GitHubError malformedResponse() { return GitHubError(Case::malformedResponse); }
    static GitHubError offline() { return GitHubError(Case::offline); }

    Case kind() const { return kind_; }
    // Payloads; empty or absent for the other cases.
    const std::string& expected() const { return expected_; } // tokenOwnerMismatch: the measured account
    const std::string& actual() const { return actual_; } // tokenOwnerMismatch: the owner GitHub reported
    std::optional<Instant> resetAt() const { return resetAt_; } // rateLimited
    std::int64_t status() const { return status_; } // http

    // The user message, with a reset time in the current locale and time zone.
    std::string message() const;
    // The same with an explicit ICU locale id ("en_US") and zone.
    std::string message(const std::string& localeID, const TimeZone& zone) const;

    // The case name, for diagnostics only; users see message().
    const char* what() const noexcept override;

    bool operator==(const GitHubError& other) const;

private:
    explicit GitHubError(Case kind)
        : kind_(kind)
    { }

    Case kind_;
    std::string expected_;
    std::string actual_;
    std::optional<Instant> resetAt_;
    std::int64_t status_ = 0;
};

template <>
struct EnumNames<GitHubError::Case> {
    static constexpr std::array<std::string_view, 8> names {"tokenOwnerMismatch", "rateLimited", "http", "invalidLogin",
        "notFound", "unauthorized", "malformedResponse", "offline"};
};

} // namespace vesk
