#pragma once

#include <optional>
#include <string_view>

#include <QUrl>

namespace vesk {

// Web addresses from outside (a feed, GitHub's replies), read strictly, and the pages we may open for the user.
namespace WebAddress {

// The address in Qt's strict mode: valid UTF-8, absolute, with a host and without a user or password.
std::optional<QUrl> strict(std::string_view text);
// An https page on the GitHub web host (github.com on the default port, a path from "/"); none otherwise.
std::optional<QUrl> gitHubPage(std::string_view text);

} // namespace WebAddress
} // namespace vesk
