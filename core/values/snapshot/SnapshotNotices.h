#pragma once

#include <string>
#include <vector>

#include "model/Metric.h"

namespace vesk {

// Notice texts that the builder writes and the screens recognise, and the rule every list of notices follows.
namespace SnapshotNotices {

// The metric's title followed by " needs a GitHub token. Add one in Settings.".
std::string tokenNeeded(Metric metric);
// The quota's own token-needed notice.
std::string quotaTokenNeeded();
// Whether the notice says that a token is missing (either of the two above, for any metric).
bool saysTokenNeeded(const std::string& notice);
// The notices with every repeat of an earlier one left out, so that two failures with one message show once.
std::vector<std::string> withoutRepeats(std::vector<std::string> notices);

} // namespace SnapshotNotices
} // namespace vesk
