#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// A GitHub personal access token as a sync receives it. The value is a secret: it goes only into the
// Authorization header of API requests and is never printed, logged or put into an error text.
class AccessToken {
public:
    enum class Kind { fineGrained, classic };

    // Fine-grained tokens are recognised by GitHub's fixed prefix alone, compared case-sensitively.
    static constexpr std::string_view kFineGrainedPrefix = "github_pat_";
    static Kind kindOf(std::string_view value)
    {
        return value.starts_with(kFineGrainedPrefix) ? Kind::fineGrained : Kind::classic;
    }

    AccessToken(std::string id, std::string value)
        : id_(std::move(id))
        , value_(std::move(value))
    { }

    const std::string& id() const { return id_; }
    const std::string& value() const { return value_; }
    Kind kind() const { return kindOf(value_); }

    bool operator==(const AccessToken&) const = default;

private:
    std::string id_;
    std::string value_;
};

template <>
struct EnumNames<AccessToken::Kind> {
    static constexpr std::array<std::string_view, 2> names {"fineGrained", "classic"};
};

} // namespace vesk

template <>
struct std::hash<vesk::AccessToken::Kind> {
    std::size_t operator()(vesk::AccessToken::Kind kind) const noexcept
    {
        return std::hash<std::string_view> {}(vesk::enumText(kind));
    }
};
