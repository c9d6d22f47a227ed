#pragma once

#include <string_view>

namespace vesk {

// A GitHub username: one ASCII letter or digit followed by at most 38 ASCII letters, digits or hyphens.
// Anything else fails, a trailing line break included.
constexpr bool isValidGitHubLogin(std::string_view login)
{
    const auto isAlnum
        = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    if (login.empty() || login.size() > 39 || !isAlnum(login.front()))
        return false;
    for (const char c : login.substr(1))
        if (!isAlnum(c) && c != '-')
            return false;
    return true;
}

} // namespace vesk
