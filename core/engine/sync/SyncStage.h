#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// The stages one sync reports while it runs, in the order they can occur.
enum class SyncStage {
    checkingTokens,
    updatingCalendar,
    fetchingRecentPullRequests,
    loadingOlderPullRequests,
    fetchingPullRequestChanges,
};

template <>
struct EnumNames<SyncStage> {
    static constexpr std::array<std::string_view, 5> names {"checkingTokens", "updatingCalendar",
        "fetchingRecentPullRequests", "loadingOlderPullRequests", "fetchingPullRequestChanges"};
};

// The text shown on the refresh control while the stage runs.
constexpr std::string_view label(SyncStage stage)
{
    constexpr std::array<std::string_view, 5> labels {
        "Checking tokens\u2026",
        "Updating calendar\u2026",
        "Fetching recent PRs\u2026",
        "Loading older PRs\u2026",
        "Fetching PR changes\u2026",
    };
    return labels[static_cast<std::size_t>(stage)];
}

} // namespace vesk
