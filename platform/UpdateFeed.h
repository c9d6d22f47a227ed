#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Outcome.h"

namespace vesk {

// The newest release a feed names: its display version and its release page on the GitHub web host.
struct UpdateOffer {
    std::string version;
    std::string releasePage;

    bool operator==(const UpdateOffer&) const = default;
};

// The update feed: one small JSON object naming the newest release,
//   {"version": "1.4.0", "url": "https://github.com/owner/repository/releases/tag/v1.4.0"}
// Other keys are ignored, so a feed may grow without breaking older builds.
namespace UpdateFeed {

inline constexpr std::size_t kMaxFeedBytes = 64 * 1024;
inline constexpr std::size_t kMaxVersionComponents = 8;

// A feed address we may fetch: https, or http to this machine for tests (as parseLoopbackURL reads it, the same
// check as the GitHub test hosts'); no user or password in it.
bool isAllowedFeedURL(std::string_view url);
// A page we may open for the user: https on github.com (default port, no user or password).
bool isReleasePage(std::string_view url);

// Dotted decimal components ("1", "1.4", "1.4.10"), each of one to nine digits; anything else gives none.
std::optional<std::vector<std::uint32_t>> parseVersion(std::string_view text);
// Numeric order by component, a missing component counting as 0 ("1.4" equals "1.4.0", "1.10" is after
// "1.9"). None when either is not a version.
std::optional<std::strong_ordering> compareVersions(std::string_view a, std::string_view b);

inline constexpr const char* kUnreadableMessage = "The update information could not be read.";

// The offer in a feed's bytes; a failure (with why, for the user) when the bytes are larger than
// kMaxFeedBytes, or without a valid version and release page. Bytes that are not a JSON object with the two
// texts fail as kUnreadableMessage; what the parser said goes to the log (standard error) alone.
Outcome<UpdateOffer> decode(std::string_view bytes);

} // namespace UpdateFeed

} // namespace vesk
