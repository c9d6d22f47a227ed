/*
 * Reads and writes a named theme as JSON; all three keys are required, though the theme may omit
 * keys of its own.
 */
#include "theme/SavedTheme.h"

namespace vesk {

SavedTheme SavedTheme::fromJson(const Json& j)
{
    json::requireObject(j);
    return {json::required<std::string>(j, "id"), json::required<std::string>(j, "name"),
        json::required<ColorTheme>(j, "theme")};
}

Json SavedTheme::toJson() const
{
    Json j = Json::object();
    json::put(j, "id", id);
    json::put(j, "name", name);
    json::put(j, "theme", theme);
    return j;
}

} // namespace vesk
