/*
 * Follows a click on a theme preset from the appearance page to the pixels of a widget window. The
 * click changes the model's settings, a new snapshot reaches the shared file, and the reload
 * signal makes the host read it and draw again. Listener and host are set up before the model, so
 * they are in place when its first sync is announced.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/appearance/AppearanceSettings.h"
#include "app/appearance/PresetGrid.h"
#include "theme/ThemePreset.h"
#include "views/ViewContext.h"
#include "widget-tests/WidgetEndToEndFixture.h"

namespace vesk {
namespace {

using namespace vesk::testing;

// Whether any pixel of the image is close to one of the palette's gradient colours.
bool drawsAnyOf(const QImage& image, const ColorTheme::Palette& palette)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            for (const auto& color : palette.gradient)
                if (near(pixels.pixelColor(x, y), toQColor(color), 2))
                    return true;
    return false;
}

TEST_F(WidgetEndToEnd, APresetChosenOnTheAppearancePageIsWhatTheWidgetsNextEntryDrawsIn)
{
    RecordingOpener opener;
    WidgetReloadListener listener;
    ASSERT_TRUE(listener.isListening());
    WidgetHost host({WidgetSize::medium}, hostServices(clock.clock(), opener));
    host.reloadOn(&listener, &WidgetReloadListener::reloadRequested);
    host.show();
    model = std::make_unique<AppModel>(services());
    // Waits both for the sync to end and for the host to have read its result, so that the window
    // has data to draw before the first comparison.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto& snapshot = host.entry().snapshot;
        return !model->gate().isRunning() && snapshot && snapshot->lastSuccessfulSync;
    }));
    const ThemePreset& preset = ThemePreset::all().at(1);
    // The swatch is clicked by the same index 1, so a reordered preset list stops the test here.
    ASSERT_EQ(preset.id(), "github");
    const ColorTheme::Palette& shown = preset.theme().light;
    // Without this, the check at the end could pass on colours that were there before the click.
    EXPECT_FALSE(drawsAnyOf(grabbed(*host.windows()[0]), shown));

    AppearanceSettings page(*model);
    page.show();
    const int reloads = host.reloads();
    QTest::mouseClick(page.presets().swatches().at(1), Qt::LeftButton);
    EXPECT_EQ(model->settings().theme, preset.theme()); // at once, no pause
    ASSERT_TRUE(processEventsUntil([&] { return host.reloads() > reloads; }));

    EXPECT_EQ(host.entry().snapshot->theme, std::optional(preset.theme()));
    const auto& view = host.windows()[0]->view();
    EXPECT_EQ(view.style().theme, preset.theme().resolved());
    const QImage drawn = grabbed(*host.windows()[0]);
    // The window may draw light or dark, so the palette to look for follows the look in use.
    EXPECT_TRUE(drawsAnyOf(drawn, view.style().look.dark ? *preset.theme().dark : shown));
    writeArtifact(drawn, "end-to-end-medium-after-preset");
}

} // namespace
} // namespace vesk
