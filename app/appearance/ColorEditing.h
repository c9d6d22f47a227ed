#pragma once

#include <functional>

#include "app/appearance/Binding.h"
#include "theme/ColorMapping.h"
#include "theme/ColorTheme.h"
#include "theme/MeterColoring.h"

namespace vesk {

class ThemeEditorState;

// The colour editors' rules over the appearance page's state: which palette they edit, the one way an edit
// reaches the draft, the shared-palette toggle with its set-aside palette, and what the gradient strip reports.
// Every edit that changes the draft clears its preset id (only the toggle may give it back); an edit that leaves
// the draft as it was writes nothing.
class ColorEditing {
public:
    using Palette = ColorTheme::Palette;

    explicit ColorEditing(ThemeEditorState& state);

    ThemeEditorState& state() const { return state_; }
    // Whether the editors work on a dark palette of the draft's own.
    bool editsDarkPalette() const;
    // The dark palette while that is edited, else the light one.
    const Palette& editedPalette() const;
    // The selected stop clamped into the edited gradient.
    int shownSelection() const;

    // The draft edit rule: `change` applied to the edited palette of a copy of the draft; a copy that differs
    // becomes the draft, without a preset id.
    void editPalette(const std::function<void(Palette&)>& change);
    // One colour of the edited palette, read afresh each time, written through editPalette().
    ColorBinding paletteColor(
        std::function<ThemeColor(const Palette&)> get, std::function<void(Palette&, const ThemeColor&)> set);
    // The draft's mapping and meter colouring: a new value is stored and clears the preset id.
    void setMapping(ColorMapping mapping);
    void setMeter(MeterColoring meter);

    // "Same colors in dark and light mode": on parks the palette not edited and shares the other; off brings the
    // parked palette back (or copies the shared one) and goes on with the dark palette. Either way the draft gets
    // its origin's id back when it equals that preset or saved theme again.
    bool sameColors() const;
    void setSameColors(bool on);

    // What the gradient strip reports.
    void select(int index);
    void move(int from, int to);
    ColorBinding color(int index);
    void remove(int index);

private:
    // A field of the whole theme: a new value is stored and clears the preset id; the same value does nothing.
    template <typename T>
    void setDraftField(T ColorTheme::*field, T value);
    // The copy with no preset id, or with its origin's when it equals the origin's theme in every colour, the
    // mapping and the meter colouring.
    ColorTheme withOriginRestored(ColorTheme copy) const;

    ThemeEditorState& state_;
};

} // namespace vesk
