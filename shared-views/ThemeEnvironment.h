#pragma once

#include <optional>

#include <QEvent>
#include <QMetaType>

#include "model/Density.h"
#include "theme/VeskTheme.h"
#include "views/ViewContext.h"

class QWidget;

namespace vesk {

// The themed subtree of widgets: a resolved theme set on a widget reaches every widget inside it. Each widget
// takes the theme's dark appearance when its own palette is dark, the light one otherwise, so forcing a palette on
// a container forces the appearance inside it. Outside any themed subtree the standard theme applies.

// Sets the theme on `root` and tints it: the palette's highlight and link colours follow the appearance's accent
// (also after the palette changes between light and dark). Only those two roles become the root's own, so the rest
// of its palette still follows its parent's and the application's.
// A theme that differs from the one before also reaches every widget inside as a themeChangeEvent() (posted, so
// on the event loop's next turn), so that widgets which keep colours of their own (toned texts, drawn icons,
// links) take the new ones.
void setVeskTheme(QWidget& root, const VeskTheme& theme);
void setDensity(QWidget& root, Density density);
void setReduceMotion(QWidget& root, bool reduceMotion);

// The context a painter of `widget` draws with: the nearest theme, density and motion setting set on it or an
// ancestor (else the defaults), the appearance of its palette, the user's locale, zone and first weekday.
ViewContext viewContext(const QWidget& widget);

// The event a widget receives when the theme of its subtree changes.
QEvent::Type themeChangeEvent();
// Whether the event can change what viewContext() answers for the widget: another palette (light or dark, the
// accent), another parent (another subtree), the first polish, another theme, or a show. The show covers a widget
// whose ancestor joined the themed window: only that ancestor hears of its new parent (and no palette changes when
// the application's already carries the accent), while everything inside it is shown there before it is drawn.
// Widgets that keep what they worked out compare it and redo nothing when it still holds.
bool changesLook(const QEvent& event);

} // namespace vesk

Q_DECLARE_METATYPE(vesk::VeskTheme)
Q_DECLARE_METATYPE(vesk::Density)
