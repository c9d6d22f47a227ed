#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The two GitHub hosts: the API host (GraphQL, issue search; the only host that ever receives a token) and the
// web host (public profile pages). Base URLs carry no trailing slash; paths are appended to them.
struct GitHubHosts {
    static constexpr std::string_view kAPIBaseURL = "https://api.github.com";
    static constexpr std::string_view kWebBaseURL = "https://github.com";
    static constexpr const char* kAPIVariable = "VESKOGRAPH_GITHUB_API_URL";
    static constexpr const char* kWebVariable = "VESKOGRAPH_GITHUB_WEB_URL";

    std::string apiBaseURL {kAPIBaseURL};
    std::string webBaseURL {kWebBaseURL};

    // The real hosts.
    static GitHubHosts production() { return {}; }
    // The real hosts, except where the test variables name a loopback server; any other value is refused and
    // the real host is used.
    static GitHubHosts fromEnvironment();
    // A base URL that points at this machine without a name lookup: http or https, host 127.0.0.1 to
    // 127.255.255.254 in canonical dotted form, localhost or [::1], an optional port, and no user, path, query
    // or fragment (a single trailing "/" is dropped). Anything else gives none.
    static std::optional<std::string> loopbackBaseURL(std::string_view text);

    bool operator==(const GitHubHosts&) const = default;
};

} // namespace vesk
