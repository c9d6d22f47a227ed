/*
 * Turns a draft theme and the id it was edited from into one line of text. The draft's own id is
 * tried before the origin and the first match wins, so a theme that still matches is not described
 * as edited.
 */
#include "app/appearance/OriginLabel.h"

#include <algorithm>

#include <QCoreApplication>

#include "theme/ThemePreset.h"

namespace vesk {

namespace {

// The result points into `saved` and holds only while that vector is unchanged; it is null without
// an id or a match.
const SavedTheme* savedWithID(const std::vector<SavedTheme>& saved, const std::optional<std::string>& id)
{
    if (!id)
        return nullptr;
    const auto found
        = std::find_if(saved.begin(), saved.end(), [&](const SavedTheme& theme) { return theme.id == *id; });
    return found != saved.end() ? &*found : nullptr;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("vesk::OriginLabel", text);
}

} // namespace

QString originLabel(
    const ColorTheme& draft, const std::optional<std::string>& origin, const std::vector<SavedTheme>& saved)
{
    if (const auto preset = ThemePreset::preset(draft.presetID))
        return tr("Preset: %1").arg(QString::fromStdString(preset->name()));
    if (const auto* theme = savedWithID(saved, draft.presetID))
        return tr("Your theme: %1").arg(QString::fromStdString(theme->name));
    if (const auto* theme = savedWithID(saved, origin))
        return tr("Edited from \u201C%1\u201D, not saved").arg(QString::fromStdString(theme->name));
    if (const auto preset = ThemePreset::preset(origin))
        return tr("Edited from %1, not saved").arg(QString::fromStdString(preset->name()));
    // Reached when neither id names a preset or a saved theme.
    return tr("Custom, not saved");
}

} // namespace vesk
