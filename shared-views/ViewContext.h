#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QBrush>
#include <QColor>

#include "model/Density.h"
#include "model/TimeZone.h"
#include "theme/ThemeColor.h"
#include "theme/VeskTheme.h"

class QPalette;

namespace vesk {

// How a host wants the drawings: in the theme's colours, or (a tinting host) as white shapes graded by opacity.
enum class RenderingMode { fullColor, accented, vibrant };

// The desktop's own colours for one appearance: text styles, the problem colour and plain fills.
struct SystemColors {
    QColor primary;
    QColor secondary;
    QColor tertiary;
    QColor orange;
    QColor tertiaryFill; // the plain background of preview cards and of a widget that follows the desktop
    QColor separator;

    static const SystemColors& of(bool dark);
};

// The cards' fill: the quaternary style (the primary text colour at 0.1) at half opacity.
inline constexpr double kCardFillOpacity = 0.1 * 0.5;
// A card on a window of that colour, as one opaque colour: besides the window, the surface the screens' texts and
// controls sit on.
ThemeColor cardSurface(const QColor& window, const SystemColors& system);

// A theme colour as Qt draws it: opaque sRGB.
QColor toQColor(const ThemeColor& color);
ThemeColor toThemeColor(const QColor& color);

// A window colour on which white text reads better is a dark palette; "system" appearance follows it.
bool paletteIsDark(const QPalette& palette);

// 1 = Sunday ... 7 = Saturday from Qt's 1 = Monday ... 7 = Sunday.
int weekdayFromQt(Qt::DayOfWeek day);
// Any integer brought into 1 ... 7 the way a calendar would (0 is Saturday, 8 is Sunday).
int normalisedWeekday(int weekday);

// The colours of the current appearance of the resolved theme, with the shades every drawing shares.
class VeskColors {
public:
    VeskColors(const VeskTheme::Appearance& appearance, const SystemColors& system);

    const VeskTheme::Appearance& appearance() const { return appearance_; }
    const SystemColors& system() const { return system_; }

    // The theme's gradient, evenly spaced from 0 to 1.
    QGradientStops gradient() const;
    // The colour of a count printed on its day's fill: white or black by contrast, primary without a fill.
    QColor textColor(std::int64_t count, std::int64_t busiest) const;
    // The day's fill, or none (count or busiest 0 or less).
    std::optional<QColor> fill(std::int64_t count, std::int64_t busiest) const;

    // A covered day without a shade; the secondary colour at 0.12.
    QColor empty() const;
    // The dashed outline of a day without a count; secondary at 0.25.
    QColor noData() const;
    // Unfilled meter segments and the meter's track; secondary at 0.18.
    QColor track() const;

private:
    VeskTheme::Appearance appearance_;
    SystemColors system_;
};

// Everything a painter reads besides its data: what a view environment would carry.
struct ViewContext {
    VeskTheme theme = VeskTheme::standard();
    bool dark = false;
    Density density = Density::comfortable;
    RenderingMode renderingMode = RenderingMode::fullColor;
    std::string localeID; // ICU locale id of the texts; empty means the user's
    TimeZone zone = TimeZone::current();
    int firstWeekday = 1; // 1 = Sunday ... 7 = Saturday
    bool reduceMotion = false;

    // The light appearance of the standard theme, comfortable, full colour, the user's locale, zone and week.
    static ViewContext standard();

    const VeskTheme::Appearance& appearance() const { return theme.appearance(dark); }
    VeskColors colors() const { return VeskColors(appearance(), system()); }
    const SystemColors& system() const { return SystemColors::of(dark); }
    bool isFullColor() const { return renderingMode == RenderingMode::fullColor; }
    std::string locale() const;

    bool operator==(const ViewContext&) const = default;
};

} // namespace vesk
