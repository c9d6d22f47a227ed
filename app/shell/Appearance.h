#pragma once

#include <vector>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include "model/AppearanceMode.h"
#include "model/Density.h"
#include "theme/VeskTheme.h"

class QWidget;

namespace vesk {

class AppModel;
class DesktopSettings;

// Control sizes. Comfortable controls use the regular control font; compact ones one smaller font, and Fusion
// sizes every button, field and menu from its font, so their height shrinks with it. Texts that are not
// controls (labels, the drawings) keep their sizes, and the section picker keeps the regular size.
inline constexpr int kRegularControlPixels = 13;
inline constexpr int kCompactControlPixels = 11;

// The application's own palettes on the theme's fixed backgrounds, the accent as highlight and link colour.
QPalette veskPalette(bool dark, const VeskTheme& theme);

// The font of controls at a density, from the application's font family.
QFont controlFont(Density density);

// Sets the application's text size and the control font of every control class for the density.
void applyControlDensity(Density density);

// Turns the persisted appearance settings into the application's look: Fusion with our light or dark palette
// for a forced appearance; for "system" the desktop's colour scheme when the portal states one, else the
// platform's own palette. Every attached window root carries the resolved theme (its highlight and link tinted
// by the accent), the density and the desktop's Reduce Motion setting, and follows every later change.
class AppearanceController : public QObject {
    Q_OBJECT

public:
    // `platformPalette`: the palette the platform gave the application before ours.
    AppearanceController(
        AppModel& model, DesktopSettings& desktop, QPalette platformPalette, QObject* parent = nullptr);

    void attach(QWidget& root);

    // The palette the settings and the desktop call for now.
    QPalette palette() const;
    // The colour of text on the desktop's own panels, where the tray icon sits: the desktop's scheme, else the
    // platform palette.
    QColor desktopTextColor() const;

signals:
    void desktopTextColorChanged();

private:
    void apply();
    void applyTo(QWidget& root) const;

    AppModel& model_;
    DesktopSettings& desktop_;
    QPalette platformPalette_;
    std::vector<QPointer<QWidget>> roots_;
    Density density_ = Density::comfortable;
    bool appliedOnce_ = false;
};

} // namespace vesk
