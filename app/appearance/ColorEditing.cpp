/*
 * Turns what the colour controls report into changes of the theme draft in ThemeEditorState. Each
 * edit works on a copy and hands it back through setDraft only when something differs, so a
 * rejected or repeated edit does not cost the draft its preset id. Gradient and single-colour
 * edits pass through editPalette, which picks the light or the dark palette, while setSameColors
 * swaps whole palettes and then compares the result with the draft's origin.
 */
#include "app/appearance/ColorEditing.h"

#include <algorithm>

#include "app/appearance/ThemeEditorState.h"
#include "theme/ThemePreset.h"

namespace vesk {

namespace {

int sizeOf(const ColorTheme::Palette& palette)
{
    return static_cast<int>(palette.gradient.size());
}

} // namespace

ColorEditing::ColorEditing(ThemeEditorState& state)
    : state_(state)
{ }

bool ColorEditing::editsDarkPalette() const
{
    // The flag alone is not enough: editedPalette and editPalette dereference dark on the strength
    // of this answer.
    return state_.editsDark() && state_.draft().dark.has_value();
}

const ColorTheme::Palette& ColorEditing::editedPalette() const
{
    return editsDarkPalette() ? *state_.draft().dark : state_.draft().light;
}

int ColorEditing::shownSelection() const
{
    // A selection of 5 on three stops shows as 2. The inner max keeps the upper bound at 0 for an
    // empty gradient, where it would otherwise be -1.
    return std::clamp(state_.selectedStop(), 0, std::max(0, sizeOf(editedPalette()) - 1));
}

void ColorEditing::editPalette(const std::function<void(Palette&)>& change)
{
    ColorTheme copy = state_.draft();
    change(editsDarkPalette() ? *copy.dark : copy.light);
    if (copy == state_.draft())
        return;
    copy.presetID.reset();
    state_.setDraft(copy);
}

ColorBinding ColorEditing::paletteColor(
    std::function<ThemeColor(const Palette&)> get, std::function<void(Palette&, const ThemeColor&)> set)
{
    // Both closures hold this, so a binding must not outlive its ColorEditing object.
    return {[this, get = std::move(get)] { return get(editedPalette()); },
        [this, set = std::move(set)](
            const ThemeColor& color) { editPalette([&](Palette& palette) { set(palette, color); }); }};
}

void ColorEditing::setMapping(ColorMapping mapping)
{
    setDraftField(&ColorTheme::mapping, mapping);
}

void ColorEditing::setMeter(MeterColoring meter)
{
    setDraftField(&ColorTheme::meter, meter);
}

template <typename T>
void ColorEditing::setDraftField(T ColorTheme::*field, T value)
{
    if (state_.draft().*field == value)
        return;
    ColorTheme copy = state_.draft();
    copy.*field = value;
    copy.presetID.reset();
    state_.setDraft(copy);
}

bool ColorEditing::sameColors() const
{
    return !state_.draft().dark.has_value();
}

void ColorEditing::setSameColors(bool on)
{
    ColorTheme copy = state_.draft();
    if (on) {
        if (!copy.dark)
            return;
        if (state_.editsDark()) {
            // The light palette is parked before the dark one overwrites it; isDark false records
            // which side it belongs to.
            state_.setSetAside(SetAsidePalette {copy.light, false});
            copy.light = *copy.dark;
        } else {
            state_.setSetAside(SetAsidePalette {*copy.dark, true});
        }
        copy.dark.reset();
        state_.setEditsDark(false);
    } else {
        if (copy.dark)
            return;
        if (const auto parked = state_.setAside()) {
            if (parked->isDark) {
                copy.dark = parked->palette;
            } else {
                // The shared palette was the dark one, so it moves back to dark before the parked
                // light one replaces it. Light L and dark D, shared as D with L parked, come back
                // as L and D.
                copy.dark = copy.light;
                copy.light = parked->palette;
            }
        } else {
            copy.dark = copy.light;
        }
        state_.setSetAside(std::nullopt);
        state_.setEditsDark(true);
    }
    state_.setDraft(withOriginRestored(std::move(copy)));
}

ColorTheme ColorEditing::withOriginRestored(ColorTheme copy) const
{
    copy.presetID.reset();
    const auto& origin = state_.origin();
    std::optional<ColorTheme> reference;
    if (const auto preset = ThemePreset::preset(origin)) {
        reference = preset->theme();
    } else if (origin) {
        if (const auto* settings = state_.settings()) {
            const auto& saved = settings->savedThemes;
            const auto found = std::find_if(
                saved.begin(), saved.end(), [&](const SavedTheme& theme) { return theme.id == *origin; });
            if (found != saved.end())
                reference = found->theme;
        }
    }
    // The fields are compared one by one because the copy's preset id has just been cleared and
    // must not count. A reference without an id leaves the copy without one.
    if (reference && copy.dark == reference->dark && copy.light == reference->light
        && copy.mapping == reference->mapping && copy.meter == reference->meter)
        copy.presetID = reference->presetID;
    return copy;
}

void ColorEditing::select(int index)
{
    state_.setSelectedStop(index);
}

void ColorEditing::move(int from, int to)
{
    if (from == to)
        return;
    editPalette([&](Palette& palette) {
        auto& gradient = palette.gradient;
        const int n = static_cast<int>(gradient.size());
        if (from < 0 || from >= n || to < 0 || to >= n)
            return;
        const ThemeColor moved = gradient[static_cast<std::size_t>(from)];
        // The target is the position after the move: from 0 to 2 in A B C D, erasing gives B C D
        // and inserting at 2 gives B C A D.
        gradient.erase(gradient.begin() + from);
        gradient.insert(gradient.begin() + to, moved);
    });
    state_.setSelectedStop(to);
}

// Reading clamps, so an index left over from a longer gradient yields the last stop, and an empty
// gradient yields a default colour; writing to such an index changes nothing.
ColorBinding ColorEditing::color(int index)
{
    return paletteColor(
        [index](const Palette& palette) {
            const int last = sizeOf(palette) - 1;
            return last < 0 ? ThemeColor {} : palette.gradient[static_cast<std::size_t>(std::clamp(index, 0, last))];
        },
        [index](Palette& palette, const ThemeColor& color) {
            if (index >= 0 && index < sizeOf(palette))
                palette.gradient[static_cast<std::size_t>(index)] = color;
        });
}

void ColorEditing::remove(int index)
{
    state_.setEditingStop(std::nullopt);
    editPalette([&](Palette& palette) {
        // At minColors stops the palette stays as it is, and editPalette then writes nothing.
        if (sizeOf(palette) > ColorTheme::minColors && index >= 0 && index < sizeOf(palette))
            palette.gradient.erase(palette.gradient.begin() + index);
    });
    state_.setSelectedStop(std::max(index - 1, 0));
}

} // namespace vesk
