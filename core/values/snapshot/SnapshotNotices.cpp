/*
 * Words the token notices and recognises them by building the same texts again and comparing whole
 * strings. Changing a wording therefore changes what is recognised, and a notice kept in the old
 * wording no longer matches.
 */
#include "snapshot/SnapshotNotices.h"

#include <algorithm>

#include "text/EnumText.h"

namespace vesk::SnapshotNotices {

std::string tokenNeeded(Metric metric)
{
    return std::string(title(metric)) + " needs a GitHub token. Add one in Settings.";
}

std::string quotaTokenNeeded()
{
    return "The daily PR quota needs a GitHub token.";
}

bool saysTokenNeeded(const std::string& notice)
{
    if (notice == quotaTokenNeeded())
        return true;
    const auto cases = allCases<Metric>();
    return std::any_of(cases.begin(), cases.end(), [&](Metric metric) { return notice == tokenNeeded(metric); });
}

std::vector<std::string> withoutRepeats(std::vector<std::string> notices)
{
    std::vector<std::string> kept;
    kept.reserve(notices.size());
    for (auto& notice : notices) {
        // The first occurrence keeps its place: "a", "b", "a" becomes "a", "b".
        if (std::find(kept.begin(), kept.end(), notice) == kept.end())
            kept.push_back(std::move(notice));
    }
    return kept;
}

} // namespace vesk::SnapshotNotices
