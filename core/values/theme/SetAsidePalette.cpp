/*
 * Reads and writes a parked palette as JSON; reading requires both the palette and its appearance
 * flag.
 */
#include "theme/SetAsidePalette.h"

namespace vesk {

SetAsidePalette SetAsidePalette::fromJson(const Json& j)
{
    json::requireObject(j);
    return {json::required<ColorTheme::Palette>(j, "palette"), json::required<bool>(j, "isDark")};
}

Json SetAsidePalette::toJson() const
{
    Json j = Json::object();
    json::put(j, "palette", palette);
    json::put(j, "isDark", isDark);
    return j;
}

} // namespace vesk
