/*
 * Checks what a widget learns from its surroundings and the colour and text helpers built on that.
 * The theme and density are set on a root widget and read back through viewContext on a
 * descendant, while the window colour of the palette decides between the light and dark
 * appearance. Setting a theme also tints the palette's highlight and link colours, and that tint
 * has to follow later palette changes. The remaining tests cover weekday numbers, text colours on
 * fills, gradient stops, and fonts that shrink or wrap to fit a width.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPalette>
#include <QWidget>

#include "views-tests/ViewsTestSupport.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"

namespace vesk {
namespace {

QPalette paletteWithWindow(const QColor& window)
{
    QPalette palette;
    // Without a colour group, setColor sets the role for the active, inactive and disabled groups
    // alike, so the widget's state does not matter.
    palette.setColor(QPalette::Window, window);
    return palette;
}

TEST(ThemeEnvironment, WidgetOutsideAnyThemeReadsTheStandardLightAppearanceAndComfortable)
{
    QWidget widget;
    // The palette is set explicitly so that the result does not depend on the colour scheme of the
    // desktop running the test.
    widget.setPalette(paletteWithWindow(QColor(0xF5, 0xF5, 0xF5)));
    const ViewContext context = viewContext(widget);
    EXPECT_EQ(context.theme, VeskTheme::standard());
    EXPECT_FALSE(context.dark);
    EXPECT_EQ(context.appearance(), VeskTheme::standard().light);
    EXPECT_EQ(context.density, Density::comfortable);
    EXPECT_EQ(context.renderingMode, RenderingMode::fullColor);
}

TEST(ThemeEnvironment, ThemeReachesTheSubtreeAndThePaletteChoosesTheAppearance)
{
    ColorTheme stored = ColorTheme::standard();
    // The light and dark colours differ from each other and from the standard theme, so falling
    // back to the standard one or picking the wrong appearance shows up as a mismatch.
    stored.light.gradient = {ThemeColor::fromHex(0xFFEEDD), ThemeColor::fromHex(0x884400)};
    stored.dark = ColorTheme::Palette {
        {ThemeColor::fromHex(0x002244), ThemeColor::fromHex(0x66CCFF)}, std::nullopt, ThemeColor::fromHex(0x999999)};
    const VeskTheme theme = stored.resolved();

    QWidget root;
    root.setPalette(paletteWithWindow(QColor(0xF5, 0xF5, 0xF5)));
    // Nothing is set on the child, so what its context reports has to come from the root. The root
    // owns it and deletes it.
    auto* child = new QWidget(&root);
    setVeskTheme(root, theme);
    setDensity(root, Density::compact);

    ViewContext context = viewContext(*child);
    EXPECT_EQ(context.theme, theme);
    EXPECT_FALSE(context.dark);
    EXPECT_EQ(context.density, Density::compact);
    EXPECT_EQ(root.palette().color(QPalette::Highlight), toQColor(theme.light.accent));

    // A dark palette on the root (a forced or a desktop dark scheme) gives the dark appearance, and the tint follows.
    root.setPalette(paletteWithWindow(QColor(0x1E, 0x1E, 0x1E)));
    // A context is a value read at the time of the call, so it has to be fetched again after the
    // palette changes.
    context = viewContext(*child);
    EXPECT_TRUE(context.dark);
    EXPECT_EQ(context.appearance(), theme.dark);
    EXPECT_EQ(root.palette().color(QPalette::Highlight), toQColor(theme.dark.accent));
    EXPECT_EQ(root.palette().color(QPalette::Link), toQColor(theme.dark.accent));
}

// The tint holds only the highlight and link colours, so a themed root without a palette of its own keeps taking
// the application's (the desktop turning dark) and the tint moves with it.
TEST(ThemeEnvironment, ThemedRootFollowsTheApplicationsPaletteAfterItsTint)
{
    // The application's palette is shared by the whole test process, so it is put back at the end.
    // The checks in between are EXPECTs, which carry on after a failure; an ASSERT would return
    // before the restore.
    const QPalette saved = QApplication::palette();
    const VeskTheme theme = VeskTheme::standard();
    QWidget root;
    // Two levels down, so the colours have to pass through a plain widget in between.
    auto* inner = new QWidget(new QWidget(&root));
    setVeskTheme(root, theme);
    for (const QColor window : {QColor(0x1E, 0x1E, 0x1E), QColor(0xF5, 0xF5, 0xF5)}) {
        // QPalette built from one colour uses it for the button and the window and derives the
        // other roles from it, which is why Window can be compared with it directly.
        QApplication::setPalette(QPalette(window));
        QApplication::processEvents(); // the change reaches the widgets as posted events
        const bool dark = paletteIsDark(QApplication::palette());
        EXPECT_EQ(root.palette().color(QPalette::Window), window);
        EXPECT_EQ(inner->palette().color(QPalette::Window), window);
        EXPECT_EQ(viewContext(*inner).dark, dark);
        EXPECT_EQ(inner->palette().color(QPalette::Highlight), toQColor(theme.appearance(dark).accent));
    }
    QApplication::setPalette(saved);
}

TEST(ThemeEnvironment, DarkPaletteIsOneWhoseWindowColourWantsWhiteText)
{
    EXPECT_TRUE(paletteIsDark(paletteWithWindow(QColor(0x1E, 0x1E, 0x1E))));
    EXPECT_TRUE(paletteIsDark(paletteWithWindow(QColor(0x35, 0x35, 0x35))));
    EXPECT_FALSE(paletteIsDark(paletteWithWindow(QColor(0xEF, 0xEF, 0xEF))));
    EXPECT_FALSE(paletteIsDark(paletteWithWindow(QColor(0xF5, 0xF5, 0xF5))));
}

TEST(ThemeEnvironment, WeekdaysCountFromSunday)
{
    // Qt numbers Monday 1 to Sunday 7, while here Sunday is 1 and Saturday 7.
    EXPECT_EQ(weekdayFromQt(Qt::Sunday), 1);
    EXPECT_EQ(weekdayFromQt(Qt::Monday), 2);
    EXPECT_EQ(weekdayFromQt(Qt::Saturday), 7);
    // Numbers outside 1 to 7 wrap around. A plain (d - 1) % 7 + 1 would turn 0 into 0, because the
    // C++ remainder keeps the sign of -1.
    EXPECT_EQ(normalisedWeekday(0), 7);
    EXPECT_EQ(normalisedWeekday(8), 1);
    EXPECT_EQ(normalisedWeekday(-6), 1);
}

// A theme whose every fill is one grey of the given WCAG luminance.
VeskColors greyColors(double luminance)
{
    // The inverse of the sRGB transfer curve. For a grey the luminance equals the linear value of
    // each channel, so one component is enough: 0.17 gives about 0.449.
    const double c = luminance <= 0.0031308 ? 12.92 * luminance : 1.055 * std::pow(luminance, 1 / 2.4) - 0.055;
    ColorTheme stored = ColorTheme::standard();
    // With both ends of the gradient equal, the fill is the same grey wherever a count falls on
    // it.
    stored.light.gradient = {ThemeColor {c, c, c}, ThemeColor {c, c, c}};
    return VeskColors(stored.resolved().light, SystemColors::of(false));
}

TEST(ThemeEnvironment, CountTextIsWhiteOnDarkFillsBlackOnLightOnesPrimaryWithoutFill)
{
    const VeskColors colors = testing::context().colors();
    EXPECT_EQ(colors.textColor(0, 10), SystemColors::of(false).primary);
    EXPECT_EQ(colors.textColor(3, 0), SystemColors::of(false).primary);
    EXPECT_EQ(colors.textColor(-1, 5), SystemColors::of(false).primary);
    // The contrast with white, 1.05 / (L + 0.05), equals that with black, (L + 0.05) / 0.05, near
    // L = 0.179. At 0.17 white wins by 4.77 to 4.4, at 0.19 black by 4.8 to 4.375.
    EXPECT_EQ(greyColors(0.17).textColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(greyColors(0.19).textColor(1, 1), QColor(Qt::black));
}

TEST(ThemeEnvironment, GradientStopsAreTheThemeColoursEvenlySpaced)
{
    const VeskColors colors = testing::context().colors();
    const auto stops = colors.gradient();
    const auto& gradient = colors.appearance().gradient;
    ASSERT_EQ(static_cast<std::size_t>(stops.size()), gradient.size());
    EXPECT_DOUBLE_EQ(stops.front().first, 0);
    EXPECT_DOUBLE_EQ(stops.back().first, 1);
    // n colours leave n - 1 equal steps between 0 and 1, so five colours would put the second stop
    // at 0.25.
    EXPECT_DOUBLE_EQ(stops[1].first, 1.0 / static_cast<double>(gradient.size() - 1));
    EXPECT_EQ(stops.back().second, toQColor(gradient.back()));
}

TEST(ThemeEnvironment, TextStylesUseTheInstalledFontWhoseDigitsShareOneWidth)
{
    for (const TextStyle style : {TextStyle::title3, TextStyle::callout, TextStyle::caption, TextStyle::caption2}) {
        const QFont font = viewFont(style, QFont::DemiBold);
        // QFontInfo reports the font actually matched, where QFont would only repeat the request,
        // so a missing font is noticed here.
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(QFontInfo(font).pixelSize(), pixelSize(style));
        const QFontMetricsF metrics(font);
        for (char digit = '1'; digit <= '9'; ++digit)
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QChar(digit)), metrics.horizontalAdvance(QChar('0')));
    }
}

TEST(ThemeEnvironment, FittedFontShrinksToItsFloorAndNoFurther)
{
    const QFont font = viewFont(20, QFont::DemiBold);
    const qreal wide = QFontMetricsF(font).horizontalAdvance(QStringLiteral("123"));
    EXPECT_EQ(fittedFont(QStringLiteral("123"), font, wide + 1, 0.6).pixelSize(), 20);
    const QFont shrunk = fittedFont(QStringLiteral("123"), font, wide * 0.8, 0.6);
    EXPECT_LT(shrunk.pixelSize(), 20);
    EXPECT_GE(shrunk.pixelSize(), 12);
    EXPECT_LE(QFontMetricsF(shrunk).horizontalAdvance(QStringLiteral("123")), wide * 0.8);
    // The floor is 20 × 0.6 = 12 pixels. Nine digits cannot fit in a width of 10 even then, so the
    // text is left too wide instead of shrinking further.
    EXPECT_EQ(fittedFont(QStringLiteral("123456789"), font, 10, 0.6).pixelSize(), 12);
}

TEST(ThemeEnvironment, WrappedTextKeepsToItsLinesShrinkingThenCutting)
{
    const QFont font = viewFont(10, QFont::Normal);
    const QString text = QStringLiteral("Widget build differs from app. Reopen Veskograph.");
    const qreal full = QFontMetricsF(font).horizontalAdvance(text);
    auto lines = wrapText(text, font, full + 1, 2);
    EXPECT_EQ(lines.lines, QStringList {text});
    // Half the width plus 20 leaves slack for breaking at a space. Joining the lines with spaces
    // must give back the text, so no word is lost or split.
    lines = wrapText(text, font, full / 2 + 20, 2);
    EXPECT_EQ(lines.lines.size(), 2);
    EXPECT_EQ(lines.lines.join(QLatin1Char(' ')), text);
    EXPECT_DOUBLE_EQ(lines.height(), 2 * QFontMetricsF(font).height());
    // Three lines' worth in two: shrunk to 80 % at most, then the last line cut with an ellipsis.
    lines = wrapText(text, font, full / 3, 2, 0.8);
    ASSERT_EQ(lines.lines.size(), 2);
    // 10 × 0.8 = 8 pixels. The text is then still about 0.8 of its full width, while two lines
    // offer only two thirds of it, so cutting is unavoidable.
    EXPECT_EQ(lines.font.pixelSize(), 8);
    EXPECT_TRUE(lines.lines.back().endsWith(QChar(0x2026)));
    for (const auto& line : lines.lines)
        EXPECT_LE(QFontMetricsF(lines.font).horizontalAdvance(line), full / 3 + 1e-9);
    // No room or no text gives an empty list, not a list holding one empty line.
    EXPECT_TRUE(wrapText(text, font, 0, 2).lines.isEmpty());
    EXPECT_TRUE(wrapText(QString(), font, 100, 2).lines.isEmpty());
}

} // namespace
} // namespace vesk
