/*
 * Checks how a theme, an appearance mode and a density reach what is drawn: the application
 * palette, the main window with its view context, the fonts of controls, and the tray icon image.
 * The fixture's setters go through the model, so its tests follow a change from the settings to
 * the widgets without touching a widget directly. They need a started app first, since they read
 * the current settings from it. The palette test and the tray image test call plain functions and
 * need no app. Pictures written as artifacts are not compared with anything here.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPushButton>

#include "app-tests/ShellFixture.h"
#include "app/shell/Appearance.h"
#include "app/shell/DesktopSettings.h"
#include "app/shell/MainView.h"
#include "app/shell/TrayIcon.h"
#include "theme/ThemePreset.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewContext.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

struct AppearanceTest : ShellTest {
    // Writes back a copy of the current settings with one field changed, so a theme or density set
    // earlier in the test survives.
    void setAppearance(AppearanceMode mode)
    {
        auto settings = app->model().settings();
        settings.appearance = mode;
        app->model().setSettings(settings);
    }
    void setDensity(Density density)
    {
        auto settings = app->model().settings();
        settings.density = density;
        app->model().setSettings(settings);
    }
    bool applicationIsDark() const { return paletteIsDark(QApplication::palette()); }
};

// The share of the image's pixels that are drawn (not transparent) inside a rectangle.
double coverage(const QImage& image, const QRect& rect)
{
    int drawn = 0;
    // QRect's right() and bottom() are the last column and row inside the rectangle, hence the <=.
    // For QRect(8, 0, 16, 16) x runs from 8 to 23, which makes 256 pixels. The rectangle must lie
    // inside the image and must not be empty, as its area is the divisor.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return static_cast<double>(drawn) / (rect.width() * rect.height());
}

} // namespace

TEST(VeskPalette, SitsOnTheThemeBackgroundsWithTheAccentAsHighlight)
{
    const VeskTheme theme = VeskTheme::standard();
    for (const bool dark : {false, true}) {
        const QPalette palette = veskPalette(dark, theme);
        EXPECT_EQ(palette.color(QPalette::Window), toQColor(theme.appearance(dark).background));
        EXPECT_EQ(palette.color(QPalette::WindowText), SystemColors::of(dark).primary);
        EXPECT_EQ(palette.color(QPalette::Highlight), toQColor(theme.appearance(dark).accent));
        EXPECT_EQ(palette.color(QPalette::Link), toQColor(theme.appearance(dark).accent));
        // Checks the helper against palettes whose answer is known; applicationIsDark() in the
        // fixture relies on it.
        EXPECT_EQ(paletteIsDark(palette), dark);
        EXPECT_NE(palette.color(QPalette::Disabled, QPalette::Text), palette.color(QPalette::Active, QPalette::Text));
    }
}

TEST_F(AppearanceTest, AForcedAppearanceUsesOurPaletteAndSystemGoesBackToThePlatformsOwn)
{
    startApp(true);
    EXPECT_EQ(QApplication::palette(), platformPalette) << "system, and no desktop portal to ask";
    setAppearance(AppearanceMode::dark);
    EXPECT_TRUE(applicationIsDark());
    EXPECT_EQ(QApplication::palette(), veskPalette(true, app->model().settings().theme.resolved()));
    setAppearance(AppearanceMode::light);
    EXPECT_FALSE(applicationIsDark());
    EXPECT_EQ(QApplication::palette(), veskPalette(false, app->model().settings().theme.resolved()));
    setAppearance(AppearanceMode::dark);
    setAppearance(AppearanceMode::system);
    EXPECT_EQ(QApplication::palette(), platformPalette);
}

TEST_F(AppearanceTest, WindowsCarryTheThemeTintedByItsAccentInEitherAppearance)
{
    DashboardSettings settings = octoSettings();
    settings.theme = ThemePreset::all()[1].theme(); // not the standard one
    // Stored before the start, so the theme arrives by loading, while the mode below changes in a
    // running app.
    storeSettings(settings);
    startApp(false);
    MainView* window = app->mainWindow();
    ASSERT_NE(window, nullptr);
    const VeskTheme theme = settings.theme.resolved();
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        setAppearance(mode);
        // Delivers the events that the change has queued before the window is inspected and drawn.
        QCoreApplication::processEvents();
        const bool dark = mode == AppearanceMode::dark;
        EXPECT_EQ(viewContext(*window->section()).dark, dark);
        EXPECT_EQ(viewContext(*window->section()).theme, theme);
        EXPECT_EQ(window->palette().color(QPalette::Highlight), toQColor(theme.appearance(dark).accent));
        writeArtifact(*window, dark ? QStringLiteral("main-dark") : QStringLiteral("main-light"));
    }
}

TEST_F(AppearanceTest, CompactDensityMakesControlsSmallerButNotThePicker)
{
    startApp(false);
    MainView* window = app->mainWindow();
    ASSERT_NE(window, nullptr);
    // A control inside a window, as every control is.
    QWidget holder;
    auto* button = new QPushButton("Refresh Now", &holder);
    // The button is never shown, so it is polished here, before its height becomes the baseline.
    button->ensurePolished();
    const int regularHeight = button->sizeHint().height();

    setDensity(Density::compact);
    EXPECT_EQ(button->font().pixelSize(), kCompactControlPixels);
    EXPECT_LT(button->sizeHint().height(), regularHeight);
    // The picker keeps the regular size although the button, which is not even in the main window,
    // has shrunk.
    EXPECT_EQ(window->picker().segment(0)->font().pixelSize(), kRegularControlPixels);
    EXPECT_EQ(viewContext(*window->section()).density, Density::compact);
    writeArtifact(*window, QStringLiteral("main-compact"));

    setDensity(Density::comfortable);
    EXPECT_EQ(button->font().pixelSize(), kRegularControlPixels);
    EXPECT_EQ(button->sizeHint().height(), regularHeight);
}

TEST(TrayIconImage, DrawsTheMetricIconAboveTheCountInOneColour)
{
    const QColor color(0x1D, 0x1D, 0x1F);
    for (const Metric metric : {Metric::contributions, Metric::prsOpened, Metric::prsMerged}) {
        const QImage image = trayIconImage(metric, QStringLiteral("2/3"), color, 32);
        // More than a tenth of 256 pixels means at least 26 drawn ones; for the count's 480 pixels
        // below it is at least 49.
        EXPECT_GT(coverage(image, QRect(8, 0, 16, 16)), 0.1) << "the icon";
        EXPECT_GT(coverage(image, QRect(0, 17, 32, 15)), 0.1) << "the count";
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Only opaque pixels are compared: at soft edges, premultiplied storage can round
                // the colour.
                if (qAlpha(image.pixel(x, y)) == 255) {
                    ASSERT_EQ(QColor(image.pixel(x, y)).rgb(), color.rgb());
                }
            }
    }
    // Each metric has its own icon.
    const QImage calendar = trayIconImage(Metric::contributions, "", color, 32);
    const QImage merge = trayIconImage(Metric::prsMerged, "", color, 32);
    EXPECT_NE(calendar, merge);
    EXPECT_EQ(merge, trayIconImage(Metric::prsMerged, "", color, 32));

    // Six columns of 64 with gaps of 8 give a width of 424; the second row starts at 72.
    QImage sheet(6 * 64 + 5 * 8, 2 * 64 + 8, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (const bool dark : {false, true}) {
        const QColor text = SystemColors::of(dark).primary;
        const QColor panel = dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xE9, 0xE9, 0xEB);
        int column = 0;
        for (const auto& [metric, title] :
            {std::pair {Metric::contributions, "12"}, {Metric::prsOpened, "2/3"}, {Metric::prsMerged, "\u2013"}}) {
            // Columns are 72 apart. The light cells start at 0, 72 and 144, the dark ones at 216,
            // 288 and 360, so the last ends exactly at 424.
            const QRect cell((column++) * 72 + (dark ? 216 : 0), 0, 64, 64);
            painter.fillRect(cell, panel);
            painter.drawImage(cell.topLeft(), trayIconImage(metric, QString::fromUtf8(title), text, 64));
            painter.fillRect(QRect(cell.left(), 72, 22, 22), panel);
            painter.drawImage(QPoint(cell.left(), 72), trayIconImage(metric, QString::fromUtf8(title), text, 22));
        }
    }
    // The painter must let go of the sheet before it is passed on as a finished image.
    painter.end();
    writeArtifact(sheet, QStringLiteral("tray-icons"));
}
