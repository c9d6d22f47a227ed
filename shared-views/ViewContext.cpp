/*
 * Supplies the colours and calendar settings that the drawings share. Theme colours and Qt colours
 * are converted both ways here, and VeskColors pairs one theme appearance with the desktop colours
 * to derive fills, text colours and faint greys. Counts without a theme shade fall back on the
 * desktop colours or on no colour.
 */
#include "views/ViewContext.h"

#include <cmath>

#include <QLocale>
#include <QPalette>

#include "text/TimeText.h"

namespace vesk {

namespace {

QColor withOpacity(QColor color, double opacity)
{
    // Scales the alpha the colour already has instead of replacing it: 0.5 at opacity 0.12 gives
    // 0.06.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

} // namespace

const SystemColors& SystemColors::of(bool dark)
{
    // Values are positional and must follow the field order of SystemColors. Both sets are static,
    // so the returned reference stays valid.
    static const SystemColors light {QColor(0x1D, 0x1D, 0x1F), QColor(0x6E, 0x6E, 0x73), QColor(0x9A, 0x9A, 0x9F),
        QColor(0xC4, 0x62, 0x00), QColor(0xE9, 0xE9, 0xEB), QColor(0xD1, 0xD1, 0xD6)};
    static const SystemColors darkColors {QColor(0xF5, 0xF5, 0xF7), QColor(0xA1, 0xA1, 0xA6), QColor(0x6C, 0x6C, 0x70),
        QColor(0xFF, 0x9F, 0x0A), QColor(0x2C, 0x2C, 0x2E), QColor(0x3A, 0x3A, 0x3C)};
    return dark ? darkColors : light;
}

ThemeColor cardSurface(const QColor& window, const SystemColors& system)
{
    // Each channel is 95% window and 5% text colour: 1.0 under 0.2 gives 0.96.
    const auto over = [](double under, double top) { return under * (1 - kCardFillOpacity) + top * kCardFillOpacity; };
    const QColor w = window.toRgb();
    const QColor t = system.primary.toRgb();
    return {over(w.redF(), t.redF()), over(w.greenF(), t.greenF()), over(w.blueF(), t.blueF())};
}

QColor toQColor(const ThemeColor& color)
{
    // Channels outside 0 ... 1 (a stored theme is never clamped) or NaN would make QColor invalid.
    const auto channel = [](double c) { return !(c > 0) ? 0.0F : (c > 1 ? 1.0F : static_cast<float>(c)); };
    // NaN fails `c > 0`, so it becomes 0 just as negatives do; 1.5 becomes 1.
    return QColor::fromRgbF(channel(color.red), channel(color.green), channel(color.blue), 1.0F);
}

ThemeColor toThemeColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF()};
}

bool paletteIsDark(const QPalette& palette)
{
    // Reads the active group, so the answer does not depend on whether a window has focus.
    return toThemeColor(palette.color(QPalette::Active, QPalette::Window)).prefersLightText();
}

int weekdayFromQt(Qt::DayOfWeek day)
{
    // Sunday is 7 % 7 + 1 = 1, Monday 1 % 7 + 1 = 2.
    return static_cast<int>(day) % 7 + 1;
}

int normalisedWeekday(int weekday)
{
    // The remainder keeps the dividend's sign: 0 gives -1, which is lifted to 6 and returned as 7.
    const int r = (weekday - 1) % 7;
    return (r < 0 ? r + 7 : r) + 1;
}

VeskColors::VeskColors(const VeskTheme::Appearance& appearance, const SystemColors& system)
    : appearance_(appearance)
    , system_(system)
{ }

QGradientStops VeskColors::gradient() const
{
    QGradientStops stops;
    const auto& colors = appearance_.gradient;
    const auto n = colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A single colour sits at 0, which avoids dividing by zero; three sit at 0, 0.5 and 1.
        const double at = n < 2 ? 0 : static_cast<double>(i) / static_cast<double>(n - 1);
        stops.append({at, toQColor(colors[i])});
    }
    return stops;
}

std::optional<QColor> VeskColors::fill(std::int64_t count, std::int64_t busiest) const
{
    if (const auto color = appearance_.fill(count, busiest))
        return toQColor(*color);
    return std::nullopt;
}

QColor VeskColors::textColor(std::int64_t count, std::int64_t busiest) const
{
    // Asks for the same shade as fill(), so the contrast is judged against the colour actually
    // drawn.
    const auto color = appearance_.fill(count, busiest);
    if (!color)
        return system_.primary;
    return color->prefersLightText() ? QColor(Qt::white) : QColor(Qt::black);
}

QColor VeskColors::empty() const
{
    return withOpacity(system_.secondary, 0.12);
}

QColor VeskColors::noData() const
{
    return withOpacity(system_.secondary, 0.25);
}

QColor VeskColors::track() const
{
    return withOpacity(system_.secondary, 0.18);
}

ViewContext ViewContext::standard()
{
    ViewContext context;
    context.firstWeekday = weekdayFromQt(QLocale().firstDayOfWeek());
    return context;
}

std::string ViewContext::locale() const
{
    return localeID.empty() ? text::defaultLocaleID() : localeID;
}

} // namespace vesk
