/*
 * Finds a response header by a linear scan that folds ASCII letters only, so the result does not
 * depend on the locale.
 */
#include "github/HTTPTransport.h"

#include <algorithm>

namespace vesk {

namespace {

bool equalsASCIIIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

std::optional<std::string> HTTPResponse::header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (equalsASCIIIgnoringCase(key, name))
            return value;
    return std::nullopt;
}

} // namespace vesk
