/*
 * Checks the building blocks of the appearance page one at a time, without a model or settings
 * behind them. Plain data goes in first: swatch descriptions, grid arithmetic and the sample
 * series are compared with values worked out by hand. The drawing tests then lay real widgets out
 * in a row, render them to an image and compare single pixels with the theme's colours, within a
 * tolerance. Those tests need a theme whose light and dark palettes differ, or a mix-up of the two
 * would go unnoticed.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QHBoxLayout>
#include <QTextDocument>

#include "app-tests/AppearanceFixture.h"
#include "app-tests/ScreenFixture.h"
#include "app/appearance/PresetGrid.h"
#include "app/appearance/PresetSwatch.h"
#include "app/appearance/ThemePreview.h"
#include "gui-tests/GuiTestSupport.h"
#include "theme/ThemePreset.h"
#include "views/ThemeEnvironment.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

ColorTheme twoPalettes()
{
    return ThemePreset::all().at(4).theme(); // Sunset: light and dark differ
}

} // namespace

// Each case feeds one description to bars(), toolTip() and accessibleName(). The four flags after
// the theme stand for colorblind-safe, dark page, both palettes shown, and selected, in that
// order.
TEST(PresetSwatch, DrawsTheRightPalettesAndNamesThemPlainly)
{
    const ColorTheme both = twoPalettes();
    // Same light palette with the dark one removed, so the cases can tell a fallback to light from
    // a real choice of dark.
    const ColorTheme shared = withoutDark(both);
    struct Case {
        const char* name;
        PresetSwatchData data;
        std::vector<ColorTheme::Palette> bars;
        const char* toolTip;
        const char* accessible;
    };
    // A swatch showing both palettes gives two bars when there is a dark one and one bar
    // otherwise. The other swatches give one bar, which follows the page: dark on a dark page if
    // the theme has it, else light. The selected flag in the last case changes none of the three
    // results.
    const Case cases[] = {
        {"saved, one palette", {"Mine", shared, false, false, true, false}, {shared.light}, "Mine", "Mine"},
        {"saved, two palettes", {"Mine", both, false, false, true, false}, {both.light, *both.dark},
            "Mine: light colors above, dark below", "Mine"},
        {"preset in a dark page", {"Sunset", both, false, true, false, false}, {*both.dark}, "Sunset", "Sunset"},
        {"preset without dark, dark page", {"Flat", shared, false, true, false, false}, {shared.light}, "Flat", "Flat"},
        {"colour-blind safe", {"Mono", both, true, false, false, true}, {both.light}, "Mono, colorblind-safe",
            "Mono, colorblind-safe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.data.bars(), c.bars);
        EXPECT_EQ(c.data.toolTip().toStdString(), c.toolTip);
        EXPECT_EQ(c.data.accessibleName().toStdString(), c.accessible);
    }

    // A name from data stays text: the tooltip shows it as it stands, markup or not, the way Qt reads tooltips.
    for (const QString& name : {QStringLiteral("<b>Bold</b> & co"), QStringLiteral("Night & Day"),
             QStringLiteral("R&amp;D"), QStringLiteral("Plain")}) {
        const PresetSwatch named({name, shared, false, false, false, false}, {});
        QTextDocument shown;
        // Qt decides between HTML and plain text by the look of the string, and the test decides
        // the same way. An unescaped "<b>Bold</b> & co" would be taken for HTML and read back as
        // "Bold & co", failing the comparison.
        if (Qt::mightBeRichText(named.toolTip()))
            shown.setHtml(named.toolTip());
        else
            shown.setPlainText(named.toolTip());
        EXPECT_EQ(shown.toPlainText(), name);
    }
    int clicks = 0;
    // Built as selected, so a button that simply toggles would end up unchecked after the click
    // below.
    PresetSwatch swatch({"<b>Bold</b> & co", shared, false, false, false, true}, [&] { ++clicks; });
    EXPECT_EQ(swatch.accessibleName(), QStringLiteral("<b>Bold</b> & co"));
    EXPECT_TRUE(swatch.isChecked());
    swatch.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(swatch.isChecked()); // a click never unselects it
}

// The first two swatches differ in nothing but the selected flag, so a pixel that differs between
// them can come from the selection alone.
TEST(PresetSwatch, OnlyTheSelectedOneHasTheMarkAndTheHeavyBorder)
{
    QWidget row;
    setAppearance(row, false);
    auto* layout = new QHBoxLayout(&row);
    const ColorTheme both = twoPalettes();
    std::vector<PresetSwatch*> swatches;
    for (const auto& data : {PresetSwatchData {"Sunset", both, false, false, false, true},
             PresetSwatchData {"Sunset", both, false, false, false, false},
             PresetSwatchData {"Both appearances", both, false, false, true, false},
             PresetSwatchData {"A very long theme name indeed", both, true, false, false, false}}) {
        swatches.push_back(new PresetSwatch(data, {}));
        // The fixed width is what the pixel positions below count on: 100 - 3 - 3 puts the probe
        // for the check mark at x = 94.
        swatches.back()->setFixedWidth(100);
        layout->addWidget(swatches.back());
    }
    row.resize(440, 60);
    const QImage image = renderWidget(row, 2);
    writeArtifact(image, "appearance-swatches");
    // Takes a point measured from a swatch's own corner and moves it by the swatch's place in the
    // row, since the image covers the whole row.
    const auto at = [&](int index, qreal x, qreal y) {
        return pixelAt(image, swatches[static_cast<std::size_t>(index)]->x() + x,
            swatches[static_cast<std::size_t>(index)]->y() + y);
    };
    // The check mark's black disc at the top-trailing corner of the selected one only.
    EXPECT_TRUE(near(at(0, 100 - 3 - 3, 3 + 5), Qt::black, 40));
    EXPECT_FALSE(near(at(1, 100 - 3 - 3, 3 + 5), Qt::black, 40));
    // Its border is the primary colour, 2 pixels wide; the others' a faint 1-pixel one over the gradient.
    EXPECT_TRUE(near(at(0, 50, 1.5), QColor(0x1D, 0x1D, 0x1F), 30));
    // The probe sits at y = 1.5: inside a 2-pixel border, but already past a 1-pixel one. At y =
    // 0.5 it would hit both kinds.
    EXPECT_FALSE(near(at(1, 50, 1.5), QColor(0x1D, 0x1D, 0x1F), 30));
    // Light above dark on the swatch that shows both.
    EXPECT_TRUE(near(at(2, 4, 6), toQColor(both.light.gradient.front()), 30));
    // Both probes keep to x = 4, near the left edge where the gradient starts with its first
    // colour; y = 6 falls in the upper bar and y = 18 in the lower.
    EXPECT_TRUE(near(at(2, 4, 18), toQColor(both.dark->gradient.front()), 30));
    EXPECT_EQ(swatches[0]->height(), PresetSwatch::swatchHeight());
}

// A further column needs 88 for itself and 10 for the gap, so the count is (width + 10) / 98
// rounded down, and at least 1. At 185 that is 195 / 98, one column; at 186 it is 196 / 98,
// exactly two.
TEST(SwatchGridLayout, FitsColumnsOf88To120WithSpacing10)
{
    struct Case {
        int width;
        int columns;
        int columnWidth;
    };
    // The width left after the gaps is shared out and rounded down: at 300, (300 - 20) / 3 gives
    // 93. A lone column stops at 120, which is why 185 doesn't fill its row, while widths under 88
    // still get one narrower column.
    for (const auto& c : {Case {0, 1, 0}, Case {60, 1, 60}, Case {185, 1, 120}, Case {186, 2, 88}, Case {300, 3, 93},
             Case {400, 4, 92}, Case {540, 5, 100}, Case {900, 9, 91}}) {
        const auto layout = SwatchGridLayout::forWidth(c.width);
        EXPECT_EQ(layout.columns, c.columns) << c.width;
        EXPECT_EQ(layout.columnWidth, c.columnWidth) << c.width;
    }
    const auto layout = SwatchGridLayout::forWidth(400);
    // With four columns, index 5 is the second cell of the second row: x = 92 + 10 and y = 40 +
    // 10.
    EXPECT_EQ(layout.cell(5, 40), QRect(102, 50, 92, 40));
    // Ten cells in four columns take three rows, with two gaps between them. No cells means no
    // height, not one empty row.
    EXPECT_EQ(layout.height(10, 40), 3 * 40 + 2 * 10);
    EXPECT_EQ(layout.height(0, 40), 0);
}

TEST(ThemePreview, SampleDataAsFixed)
{
    const auto& tiles = previewTileSample();
    ASSERT_EQ(tiles.size(), 7U);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // The counts climb from 0 to 6 with the index, so the first tile is the empty one and the
        // last the busiest. The drawing test below relies on this.
        EXPECT_EQ(tiles[i].count, static_cast<std::int64_t>(i));
        EXPECT_EQ(tiles[i].average, std::nullopt);
    }
    EXPECT_EQ(tiles.front().day, *CalendarDay::make(2026, 1, 4));
    EXPECT_EQ(tiles.back().day, *CalendarDay::make(2026, 1, 10));

    const auto& chart = previewChartSample();
    ASSERT_EQ(chart.size(), 21U);
    EXPECT_EQ(chart.back().day, *CalendarDay::make(2026, 1, 24));
    struct Case {
        std::size_t index;
        double average;
    };
    // The averages fit a trailing mean over up to seven days. The divisor grows at the start, with
    // 7 / 3 at index 2 and 7 / 4 = 1.75 at index 3, and stays at seven from index 6 on, as in 43 /
    // 7 at index 13.
    for (const auto& c : {Case {0, 2}, Case {1, 3}, Case {2, 7.0 / 3}, Case {3, 1.75}, Case {5, 3.5},
             Case {6, 24.0 / 7}, Case {13, 43.0 / 7}, Case {20, 44.0 / 7}})
        EXPECT_DOUBLE_EQ(*chart[c.index].average, c.average) << c.index;
    for (const auto& point : chart)
        EXPECT_FALSE(point.isIncomplete);
    EXPECT_EQ(previewSeries({1, 2}, false).back().average, std::nullopt);
}

// The theme is set on the root alone. The dark preview gets no theme of its own, so its colours
// show that it combines the root's theme with the dark appearance of the box around it.
TEST(ThemePreview, DrawsTheSameSampleInEachPaletteItsSurroundingsGive)
{
    const ColorTheme theme = twoPalettes();
    QWidget root;
    setAppearance(root, false);
    setVeskTheme(root, theme.resolved());
    auto* layout = new QHBoxLayout(&root);
    auto* light = new ThemePreview(QStringLiteral("Light"));
    auto* darkBox = new QWidget;
    setAppearance(*darkBox, true);
    // Without its own background the box would let the light root show through behind the dark
    // preview.
    darkBox->setAutoFillBackground(true);
    auto* darkLayout = new QHBoxLayout(darkBox);
    darkLayout->setContentsMargins(0, 0, 0, 0);
    auto* dark = new ThemePreview(QStringLiteral("Dark"));
    darkLayout->addWidget(dark);
    layout->addWidget(light);
    layout->addWidget(darkBox);
    root.resize(460, light->sizeHint().height() + 24);
    const QImage image = renderWidget(root, 2);
    writeArtifact(image, "appearance-previews");

    EXPECT_EQ(light->accessibleName(), QStringLiteral("Light preview with sample data"));
    const auto parts = light->layout(light->width());
    ASSERT_EQ(parts.tiles.size(), 7U);
    // Finds a tile in the preview's own coordinates, then shifts it to the root's, which the image
    // uses. The 3 pixels inward keep the probe off the tile's edge. Call it after rendering, once
    // the widgets have their final places.
    const auto tileColour = [&](const ThemePreview& preview, std::size_t index) {
        const QRectF tile = preview.layout(preview.width()).tiles[index];
        const QPoint origin = preview.mapTo(&root, QPoint(0, 0));
        return pixelAt(image, origin.x() + tile.left() + 3, origin.y() + tile.top() + 3);
    };
    // The busiest tile is the fullest colour of each appearance's gradient.
    EXPECT_TRUE(near(tileColour(*light, 6), toQColor(theme.light.gradient.back()), 12));
    EXPECT_TRUE(near(tileColour(*dark, 6), toQColor(theme.dark->gradient.back()), 12));
    // The empty tile carries no gradient colour.
    EXPECT_FALSE(near(tileColour(*light, 0), toQColor(theme.light.gradient.front()), 12));
}
