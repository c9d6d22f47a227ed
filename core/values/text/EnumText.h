#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/Text.h"

namespace vesk {

// Enumerations with a text form specialise this with their case names in declaration order:
//   template<> struct EnumNames<Metric> { static constexpr std::array names{...}; };
// The enumerators must be 0, 1, 2, ... in the same order.
template <typename E>
struct EnumNames;

template <typename E>
concept TextEnum = requires
{
    EnumNames<E>::names;
};

template <TextEnum E>
constexpr std::string_view enumText(E value)
{
    return EnumNames<E>::names[static_cast<std::size_t>(value)];
}

// Only the exact text form names a case.
template <TextEnum E>
constexpr std::optional<E> enumFromText(std::string_view text)
{
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == text)
            return static_cast<E>(i);
    return std::nullopt;
}

template <TextEnum E>
constexpr auto allCases()
{
    std::array<E, EnumNames<E>::names.size()> cases {};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

// The text form with each word's first letter capitalised ("grid" -> "Grid").
template <TextEnum E>
std::string enumTitle(E value)
{
    return text::capitalized(enumText(value));
}

} // namespace vesk
