#pragma once

#include <QColor>

class QPalette;
class QStyle;

namespace vesk {

// A widget with this property true draws its own focus around a focused link, so the style draws none.
inline constexpr const char* kDrawsOwnTextFocusProperty = "veskDrawsOwnTextFocus";

// The programs' control style: Fusion, whose edges (a shade of the window colour) all but vanish in dark, with the
// edges of check boxes, fields, spin boxes, buttons and framed popups at a contrast of at least 3:1 with the window
// and with a card on it, in either appearance; disabled, at the quieter disabledControlEdge().
QStyle* makeControlStyle();

// The edge colour of an enabled control on a surface of the palette's window colour.
QColor controlEdge(const QPalette& palette);
// The edge colour of a disabled control there: quieter than controlEdge(), yet standing out from the window and a
// card on it (1.8:1), so the control still reads as one.
QColor disabledControlEdge(const QPalette& palette);
// The text colour of disabled controls and their labels in a palette of that window and button colour: `text`
// moved as little as needed to stand out as a disabled edge does from the window, a card on it and the whole face
// Fusion shades a button of that colour with.
QColor disabledControlText(const QColor& text, const QColor& window, const QColor& button);

} // namespace vesk
