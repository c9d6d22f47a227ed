#pragma once

#include <string>

#include "text/Json.h"
#include "theme/ColorTheme.h"

namespace vesk {

// A theme saved under a name; lists of saved themes are keyed by `id`.
struct SavedTheme {
    std::string id;
    std::string name;
    ColorTheme theme;

    static SavedTheme fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const SavedTheme&) const = default;
};

} // namespace vesk
