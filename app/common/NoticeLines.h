#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Metric.h"
#include "snapshot/DashboardSnapshot.h"

namespace vesk {

// What one screen's notice list puts around the snapshot's notices and leaves out of them.
struct NoticeRule {
    // Lines ahead of the snapshot's notices (the dashboard's widget and start-up problems).
    std::vector<std::string> leading;
    // Lines after them (the panel's widget problem).
    std::vector<std::string> trailing;
    // The screen itself says that this metric needs a token: its token-needed notice is left out.
    std::optional<Metric> tokenNeededShown;
    // The empty state says what the placeholder's own advice says: that advice is left out.
    bool placeholderAdviceShown = false;
};

// The notice lines a screen shows: the leading lines, the snapshot's notices as the rule keeps them, the
// trailing lines, each text once (where it first appears).
std::vector<std::string> noticeLines(const DashboardSnapshot& snapshot, const NoticeRule& rule);

} // namespace vesk
