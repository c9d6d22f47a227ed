#pragma once

#include <QColor>

class QPalette;
class QStyle;

namespace vesk {

// A widget with this property true draws its own focus around a focused link, so the style draws none.
inline constexpr const char* kDrawsOwnTextFocusProperty = "veskDrawsOwnTextFocus";

// The programs' control style: Fusion, whose edges (a shade of the window colour) all but vanish in dark, with the
// edges of check boxes, fields, buttons and framed popups at a contrast of at least 3:1 with the window and with a
// card on it, in either appearance.
QStyle* makeControlStyle();

// The edge colour of an enabled control on a surface of the palette's window colour.
QColor controlEdge(const QPalette& palette);

} // namespace vesk
