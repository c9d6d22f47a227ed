#pragma once

#include <QString>
#include <QWidget>

#include "model/Metric.h"
#include "views/Icons.h"

class QFont;
class QLabel;
class QPushButton;

namespace vesk {

// What the tray panel's blocks share: sizes, the section header, the command buttons, and whether the window
// system composites.

inline constexpr int kPanelIconSide = 13;
inline constexpr int kPanelHeaderIconSide = 12;
inline constexpr int kPanelLineSideInset = 10;

bool panelOnWayland();
// Whether windows can be translucent: a Wayland compositor always composites; on X11 a compositing manager owns
// the _NET_WM_CM_S<screen> selection. Anything else (no display server, offscreen) draws opaque.
bool desktopComposites();

QFont panelHeaderFont();
// A section's header: the tray metric's icon in a 12-pixel frame and the title in capitals, all secondary.
QWidget* panelSectionHeader(QLabel*& title);
void setPanelHeader(QLabel& title, const QString& text, Metric metric);

// A command of the panel: a bordered button, or filled with the accent when prominent.
QPushButton* panelCommandButton(const QString& text, bool prominent = false);
void setPanelButtonIcon(QPushButton& button, Icon icon);

} // namespace vesk
