#pragma once

#include <array>
#include <string_view>

#include "text/EnumText.h"

namespace vesk {

// Which pull-request pass a sync ran: the whole history fetched again and replacing the stored pull requests,
// or only those updated since each token's checkpoint, merged into them.
enum class PullRequestSyncMode { fullReconcile, changesOnly };

template <>
struct EnumNames<PullRequestSyncMode> {
    static constexpr std::array<std::string_view, 2> names {"fullReconcile", "changesOnly"};
};

} // namespace vesk
