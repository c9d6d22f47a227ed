#pragma once

class QWidget;

namespace vesk {

// Ends the text editing under way in the active window before a popup, dialog or confirmation opens, so that a
// field being edited (the daily target, say) runs its end-of-editing handling first: focus moves from the field
// to the window itself, which the field sees as losing focus. When the field takes the focus back, it is told
// once more that editing ended and focus is moved to the window again; that second answer is not examined.
// Without an active window, or when the focused widget edits no text, nothing happens. GUI thread only.
void endTextEditing();

// Whether the widget is one the user types text into: a line edit, a spin box, a text editor or an editable
// combo box.
bool editsText(const QWidget& widget);

} // namespace vesk
