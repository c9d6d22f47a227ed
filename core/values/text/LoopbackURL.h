#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// An http or https address of a server on this machine, reached without a name lookup: the one check for every
// address that may point at loopback (the test hosts for GitHub, an update feed over plain http).
struct LoopbackURL {
    // Scheme, host and port, lower-cased: "http://127.0.0.1:8080".
    std::string base;
    // Path, query and fragment as written ("/feed.json"); empty when there is none.
    std::string rest;

    bool operator==(const LoopbackURL&) const = default;
};

// The host must be 127.0.0.1 to 127.255.255.254 in canonical dotted form (four decimal parts without leading
// zeros: the only spelling libcurl takes for an address; "127.08.0.1" or "127.1" go to the resolver, and so
// wherever DNS says), localhost or [::1]; an optional port of 0 to 65535; no user. Anything else gives none.
std::optional<LoopbackURL> parseLoopbackURL(std::string_view text);

} // namespace vesk
