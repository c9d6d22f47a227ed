#pragma once

#include <QColor>

#include "views/ViewContext.h"

class QWidget;

namespace vesk {

// The colours the screens' texts and symbols take: the primary and secondary styles, the problem colour, and the
// theme's accent made readable on the background.
enum class Tone { primary, secondary, orange, accentText };

QColor toneColor(Tone tone, const ViewContext& context);

// Draws the widget's text in the tone of its appearance, now and after every palette or theme change.
void setTone(QWidget& widget, Tone tone);

} // namespace vesk
