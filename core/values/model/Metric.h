#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// What is counted per day.
enum class Metric { contributions, prsOpened, prsMerged };

template <>
struct EnumNames<Metric> {
    static constexpr std::array<std::string_view, 3> names {"contributions", "prsOpened", "prsMerged"};
};

constexpr std::string_view title(Metric metric)
{
    constexpr std::array<std::string_view, 3> titles {"Contributions", "PRs opened", "Authored PRs merged"};
    return titles[static_cast<std::size_t>(metric)];
}

constexpr std::string_view unit(Metric metric)
{
    constexpr std::array<std::string_view, 3> units {"contributions", "PRs opened", "authored PRs merged"};
    return units[static_cast<std::size_t>(metric)];
}

// Pull-request metrics need a token; contributions can come from the public profile page.
constexpr bool requiresToken(Metric metric)
{
    return metric != Metric::contributions;
}

} // namespace vesk
