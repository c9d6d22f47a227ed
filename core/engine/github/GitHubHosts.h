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
    // Why no request may be sent at all: a test variable was set to something that is not a loopback server.
    // The client then fails every request as offline before sending anything, rather than reach the real hosts
    // with what may be a test token.
    std::optional<std::string> refusal;

    // The real hosts.
    static GitHubHosts production() { return {}; }
    // The real hosts, or those the test variables name. A variable that is set but refused (empty included)
    // gives hosts with a refusal, never the real host in its place.
    static GitHubHosts fromEnvironment();
    // A base URL that points at this machine without a name lookup (`parseLoopbackURL`) and has no path, query
    // or fragment (a single trailing "/" is dropped). Anything else gives none.
    static std::optional<std::string> loopbackBaseURL(std::string_view text);

    bool operator==(const GitHubHosts&) const = default;
};

} // namespace vesk
