/*
 * Accepts an http or https address only when its host is spelt as this machine, and splits it into
 * a lower-cased base and an untouched rest. parseLoopbackURL cuts off the scheme, the authority
 * and the port in turn, then tests what remains as the host. A user name needs no test of its own:
 * it stays in the host or port text and fails there.
 */
#include "text/LoopbackURL.h"

#include <cstdint>

#include "text/Text.h"

namespace vesk {

namespace {

bool isDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isLoopbackIPv4(std::string_view host)
{
    std::uint32_t address = 0;
    int parts = 0;
    while (true) {
        const auto dot = host.find('.');
        const auto part = host.substr(0, dot);
        // At most three digits keep value below 1000, so the sum below cannot overflow.
        if (!isDigits(part) || part.size() > 3 || (part.size() > 1 && part.front() == '0'))
            return false;
        std::uint32_t value = 0;
        for (const char c : part)
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > 255 || ++parts > 4)
            return false;
        address = address << 8 | value;
        if (dot == std::string_view::npos)
            break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4 && address >> 24 == 127 && address != 0x7f000000 && address != 0x7fffffff;
}

bool isPort(std::string_view text)
{
    // Five digits bound the value at 99999 before the range test; leading zeros pass, so "00080"
    // is a port.
    if (!isDigits(text) || text.size() > 5)
        return false;
    std::uint32_t value = 0;
    for (const char c : text)
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    return value <= 65535;
}

} // namespace

std::optional<LoopbackURL> parseLoopbackURL(std::string_view text)
{
    std::size_t schemeLength = 0;
    const std::string lowered = text::asciiLowercased(text.substr(0, 8));
    if (lowered.starts_with("http://"))
        schemeLength = 7;
    else if (lowered.starts_with("https://"))
        schemeLength = 8;
    else
        return std::nullopt;

    const std::string_view afterScheme = text.substr(schemeLength);
    // Without a path, query or fragment the search gives npos, which min turns into the full
    // length, leaving rest empty.
    const std::size_t authorityEnd = std::min(afterScheme.find_first_of("/?#"), afterScheme.size());
    const std::string authority = text::asciiLowercased(afterScheme.substr(0, authorityEnd));
    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    // The colons inside the brackets must not be taken for the port separator: "[::1]:8080" splits
    // into "[::1]" and "8080".
    if (host.starts_with("[")) {
        const auto close = host.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        const auto after = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!after.empty()) {
            if (!after.starts_with(":"))
                return std::nullopt;
            port = after.substr(1);
            hasPort = true;
        }
    } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        hasPort = true;
    }
    // hasPort tells "localhost:" from "localhost": the first has an empty port and is refused.
    if (hasPort && !isPort(port))
        return std::nullopt;
    if (host != "localhost" && host != "[::1]" && !isLoopbackIPv4(host))
        return std::nullopt;
    return LoopbackURL {lowered.substr(0, schemeLength) + authority, std::string(afterScheme.substr(authorityEnd))};
}

} // namespace vesk
