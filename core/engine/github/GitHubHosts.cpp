#include "github/GitHubHosts.h"

#include <cstdint>
#include <cstdlib>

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

// 127.0.0.1 to 127.255.255.254 written the one way libcurl reads as an address: four decimal parts without
// leading zeros. Any other spelling ("127.08.0.1", "127.1") goes to the resolver, and so wherever DNS says.
bool isLoopbackIPv4(std::string_view host)
{
    std::uint32_t address = 0;
    int parts = 0;
    while (true) {
        const auto dot = host.find('.');
        const auto part = host.substr(0, dot);
        if (!isDigits(part) || part.size() > 3 || (part.size() > 1 && part.front() == '0'))
            return false;
        const auto value = std::atoi(std::string(part).c_str());
        if (value > 255 || ++parts > 4)
            return false;
        address = address << 8 | static_cast<std::uint32_t>(value);
        if (dot == std::string_view::npos)
            break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4 && address >> 24 == 127 && address != 0x7f000000 && address != 0x7fffffff;
}

} // namespace

std::optional<std::string> GitHubHosts::loopbackBaseURL(std::string_view text)
{
    const std::string url = text::asciiLowercased(text);
    std::string_view rest = url;
    if (rest.starts_with("http://"))
        rest.remove_prefix(7);
    else if (rest.starts_with("https://"))
        rest.remove_prefix(8);
    else
        return std::nullopt;
    if (rest.ends_with("/"))
        rest.remove_suffix(1);

    std::string_view host = rest;
    std::string_view port;
    if (rest.starts_with("[")) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = rest.substr(0, close + 1);
        const auto after = rest.substr(close + 1);
        if (!after.empty()) {
            if (!after.starts_with(":"))
                return std::nullopt;
            port = after.substr(1);
            if (!isDigits(port))
                return std::nullopt;
        }
    } else if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (!isDigits(port))
            return std::nullopt;
    }
    if (!port.empty() && (port.size() > 5 || std::atoi(std::string(port).c_str()) > 65535))
        return std::nullopt;
    if (host != "localhost" && host != "[::1]" && !isLoopbackIPv4(host))
        return std::nullopt;
    return url.substr(0, url.size() - (url.ends_with('/') ? 1 : 0));
}

GitHubHosts GitHubHosts::fromEnvironment()
{
    GitHubHosts hosts;
    if (const char* api = std::getenv(kAPIVariable); api != nullptr)
        if (auto url = loopbackBaseURL(api))
            hosts.apiBaseURL = *url;
    if (const char* web = std::getenv(kWebVariable); web != nullptr)
        if (auto url = loopbackBaseURL(web))
            hosts.webBaseURL = *url;
    return hosts;
}

} // namespace vesk
