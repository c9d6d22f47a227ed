/*
 * Joins a rule's own lines with the snapshot's filtered notices and removes repeats last, over the
 * whole list: leading "A", notices "B", "A" and trailing "B" give "A", "B".
 */
#include "app/common/NoticeLines.h"

#include <algorithm>

#include "snapshot/SnapshotNotices.h"

namespace vesk {

std::vector<std::string> noticeLines(const DashboardSnapshot& snapshot, const NoticeRule& rule)
{
    const auto& advice = DashboardSnapshot::placeholder().notices;
    // Without a metric this text is unused: the loop checks the optional before comparing.
    const auto tokenNeeded = rule.tokenNeededShown ? SnapshotNotices::tokenNeeded(*rule.tokenNeededShown) : "";
    std::vector<std::string> lines = rule.leading;
    for (const auto& notice : snapshot.notices) {
        if (rule.tokenNeededShown && notice == tokenNeeded)
            continue;
        if (rule.placeholderAdviceShown && std::find(advice.begin(), advice.end(), notice) != advice.end())
            continue;
        lines.push_back(notice);
    }
    lines.insert(lines.end(), rule.trailing.begin(), rule.trailing.end());
    return SnapshotNotices::withoutRepeats(std::move(lines));
}

} // namespace vesk
