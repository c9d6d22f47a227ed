#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/PullRequestRecord.h"
#include "model/RepositoryChoice.h"

// The logic behind the settings' repository list. A selection is the settings' `repositories`: an empty
// selection means every repository counts. Names compare ignoring letter case.
namespace vesk::RepositoryFilter {

// One choice per repository of the records (grouped by lower-cased name) plus one per selected repository
// without records; most pull requests first, then by lower-cased name in plain text order.
std::vector<RepositoryChoice> choices(
    const std::vector<PullRequestRecord>& records, const std::vector<std::string>& selected);

// Whether the repository counts under the selection.
bool isIncluded(std::string_view name, const std::vector<std::string>& selection);

// Whether the repository is the only one that counts, so unticking it must be refused.
bool isLastIncluded(
    std::string_view name, const std::vector<std::string>& selection, const std::vector<RepositoryChoice>& choices);

// The selection after ticking or unticking the repository. Never empties the effective list, and folds a
// selection that covers every choice back into the empty one.
std::vector<std::string> toggling(
    std::string_view name, const std::vector<std::string>& selection, const std::vector<RepositoryChoice>& choices);

} // namespace vesk::RepositoryFilter
