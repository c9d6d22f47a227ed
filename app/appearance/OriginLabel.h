#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "theme/ColorTheme.h"
#include "theme/SavedTheme.h"

namespace vesk {

// Where the draft's colours come from, for the "Colors" header: a preset or saved theme it still is, the one it
// was edited from, or neither.
QString originLabel(
    const ColorTheme& draft, const std::optional<std::string>& origin, const std::vector<SavedTheme>& saved);

} // namespace vesk
