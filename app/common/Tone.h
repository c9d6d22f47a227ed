#pragma once

#include <optional>

#include <QColor>

#include "views/ViewContext.h"

class QWidget;

namespace vesk {

// The colours the screens' texts and symbols take: the primary, secondary and tertiary styles, the system's orange
// for problems, the theme's warning colour, the theme's accent made readable on the background, and the system's
// red of an action that destroys something.
enum class Tone { primary, secondary, tertiary, orange, warning, accentText, destructive };

QColor toneColor(Tone tone, const ViewContext& context);

// Draws the widget's text in the tone of its appearance, now and after every palette or theme change.
void setTone(QWidget& widget, Tone tone);
// Gives a toned widget back the text colour of its surroundings (and the rest of its parent's palette).
void clearTone(QWidget& widget);
// The tone set on the widget, if any.
std::optional<Tone> toneOf(const QWidget& widget);

} // namespace vesk
