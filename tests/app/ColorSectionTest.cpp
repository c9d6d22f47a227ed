/*
 * Drives the colour controls of the appearance page with clicks, keys and a drag, and checks the
 * draft theme, the origin label and the stored settings that result. The fixture's show() applies
 * a whole theme as the starting draft and finds the sections, so the gradient helpers work only
 * after it. Edits change the draft at once, but the theme in the settings follows only after the
 * pause, which the tests let elapse by hand. An edit clears the draft's preset id, while the page
 * still remembers the origin for its label. Two tests need no page and check the label and the
 * surprise gradient directly.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "app-tests/AppearanceFixture.h"
#include "app/appearance/ColorSwatchButton.h"
#include "app/appearance/ColorsSection.h"
#include "app/appearance/GradientActions.h"
#include "app/appearance/GradientEditor.h"
#include "app/appearance/InlineColorPicker.h"
#include "app/appearance/MappingAndAccent.h"
#include "app/appearance/OriginLabel.h"
#include "app/appearance/PreviewSection.h"
#include "app/appearance/ThemePreview.h"
#include "app/common/InfoButton.h"
#include "app/common/SegmentedPicker.h"
#include "app/settings/SectionHeader.h"
#include "theme/HsbColor.h"
#include "theme/ThemeAdvice.h"
#include "theme/ThemePreset.h"
#include "views/ViewContext.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// The reference points into the list from ThemePreset::all() and is good only as long as that list
// lives. An unknown id throws, so a misspelt one fails the test at once instead of yielding some
// other theme.
const ThemePreset& presetNamed(const char* id)
{
    for (const auto& p : ThemePreset::all())
        if (p.id() == id)
            return p;
    throw std::logic_error("no preset");
}

// A random source that answers what the test chose.
class FixedRandom final : public RandomSource {
public:
    FixedRandom(double unit, double between, bool coin)
        : unit_(unit)
        , between_(between)
        , coin_(coin)
    { }
    double unit() override { return unit_; }
    // Checks the requested range as well as answering. If the caller asked for other limits the
    // test would fail here, although the fixed answer would leave the gradient unchanged.
    double between(double low, double high) override
    {
        EXPECT_EQ(low, 0.15);
        EXPECT_EQ(high, 0.6);
        return between_;
    }
    bool coin() override { return coin_; }

private:
    // The answers never change between calls, so neither the number nor the order of draws affects
    // the result.
    double unit_;
    double between_;
    bool coin_;
};

// The appearance page over the real model, with a theme applied as a whole (as a preset click does).
struct ColorSectionTest : AppearancePageTest {
    // Null until show() finds them in the page's widget tree. The page owns them, so after a page
    // is rebuilt they are valid again only once show() has run.
    ColorsSection* colors = nullptr;
    PreviewSection* preview = nullptr;

    ColorsSection& show(const ColorTheme& theme = ColorTheme::standard())
    {
        auto& shown = showPage();
        shown.state().apply(theme);
        colors = shown.findChild<ColorsSection*>();
        preview = shown.findChild<PreviewSection*>();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that must return one.
        EXPECT_NE(colors, nullptr);
        EXPECT_NE(preview, nullptr);
        return *colors;
    }
    ThemeEditorState& state() { return page->state(); }
    const ColorTheme& draft() { return page->state().draft(); }
    QString origin() { return page->colorsHeader().detail(); }
    // Returned by value, so colours a test has kept stay as they were while later edits change the
    // draft. It reads the palette being edited, which is the dark one after setEditsDark(true).
    std::vector<ThemeColor> gradient() { return colors->editing().editedPalette().gradient; }
    // Goes through editPalette, so it counts as an edit and leaves the theme custom. The selection
    // is set after the colours and may lie past the end on purpose: one test passes 5 for three
    // colours.
    void setGradient(std::vector<ThemeColor> g, int selected)
    {
        colors->editing().editPalette([&](ColorTheme::Palette& p) { p.gradient = std::move(g); });
        state().setSelectedStop(selected);
    }
};

std::vector<ThemeColor> greys(int count)
{
    std::vector<ThemeColor> g;
    for (int i = 0; i < count; ++i) {
        // Each grey is 0.1 darker than the one before: 0.9, 0.8 and so on, down to 0.2 for the
        // eighth. All differ, so a colour's value tells where it came from. More than ten would
        // fall below zero.
        const double v = 0.9 - 0.1 * i;
        g.push_back({v, v, v});
    }
    return g;
}

} // namespace

TEST(OriginLabel, NamesWhereTheColoursComeFrom)
{
    ColorTheme saved = ColorTheme::standard();
    saved.presetID = "A1";
    const std::vector<SavedTheme> themes {{"A1", "Mine", saved}, {"A1", "Shadowed", saved}, {"B2", "Other", saved}};
    ColorTheme custom = ColorTheme::standard();
    custom.presetID.reset();
    struct Case {
        std::optional<std::string> presetID;
        std::optional<std::string> origin;
        const char* label;
    };
    // The theme's own id decides when it is known: the first row is labelled as the preset
    // although its origin is a saved theme. Without an id the origin is looked up, and a deleted
    // one falls back to the plain custom label. Names of saved themes get quotation marks in an
    // edited label, names of presets do not.
    const Case cases[] = {
        {"electric", "A1", "Preset: Vesk Electric"},
        {"A1", std::nullopt, "Your theme: Mine"}, // the first saved theme of that id
        {std::nullopt, "B2", "Edited from \u201COther\u201D, not saved"},
        {std::nullopt, "sunset", "Edited from Sunset, not saved"},
        {std::nullopt, "deleted", "Custom, not saved"},
        {std::nullopt, std::nullopt, "Custom, not saved"},
        {"unknown", std::nullopt, "Custom, not saved"},
    };
    for (const auto& c : cases) {
        custom.presetID = c.presetID;
        EXPECT_EQ(originLabel(custom, c.origin, themes).toStdString(), c.label);
    }
}

TEST_F(ColorSectionTest, SameColorsParksAPaletteAndGivesThePresetBackWhenNothingElseChanged)
{
    const ThemePreset& sunset = presetNamed("sunset");
    struct Case {
        bool editsDark;
        const char* note;
    };
    // The note names the palette that was not being edited, since that is the one set aside.
    // Editing dark shares the dark colours and parks the light ones; editing light does the
    // reverse.
    for (const Case c : {Case {true, "Your light colors are kept. Turn this off to get them back."},
             Case {false, "Your dark colors are kept. Turn this off to get them back."}}) {
        auto& section = show(sunset.theme());
        state().setEditsDark(c.editsDark);
        // A full copy of the draft, to be compared after both clicks.
        const ColorTheme before = draft();
        const int writes = settingsWrites;

        section.sameColors().click();
        EXPECT_FALSE(draft().dark.has_value());
        EXPECT_EQ(draft().light, c.editsDark ? *before.dark : before.light) << "the edited colours are shared";
        // With one shared palette there is no dark one to edit, so editing falls back to light and
        // the row for choosing between them disappears.
        EXPECT_FALSE(state().editsDark());
        EXPECT_FALSE(section.editingRow().isVisibleTo(page));
        EXPECT_TRUE(section.setAsideNote().isVisibleTo(page));
        EXPECT_EQ(section.setAsideNote().text().toStdString(), c.note);
        // The parked palette is in the settings at once; the draft waits for the pause.
        ASSERT_TRUE(model->settings().setAsidePalette.has_value());
        EXPECT_EQ(model->settings().setAsidePalette->isDark, !c.editsDark);
        EXPECT_EQ(model->settings().theme, before);
        // Exactly one write, for the parked palette. The theme in the settings is still the one
        // from before the click.
        EXPECT_EQ(settingsWrites, writes + 1);
        EXPECT_EQ(origin(), "Edited from Sunset, not saved");
        writeArtifact(*window, c.editsDark ? "colors-same-from-dark" : "colors-same-from-light");

        section.sameColors().click();
        EXPECT_EQ(draft(), before) << "the preset again, under its own id";
        // Turning sharing off always ends on the dark palette, also in the second case, where
        // light was being edited before.
        EXPECT_TRUE(state().editsDark());
        EXPECT_EQ(section.editingPicker().current(), 1);
        EXPECT_EQ(model->settings().setAsidePalette, std::nullopt);
        EXPECT_EQ(origin(), "Preset: Sunset");
        pause->elapse();
        // The two clicks cancel out, so what is stored after the pause equals the theme from the
        // start.
        EXPECT_EQ(model->settings().theme, before);
        // The window goes before the model that its page works over. Dropping both keeps this
        // case's state out of the next one.
        window.reset();
        model.reset();
    }
}

TEST_F(ColorSectionTest, AnEditBetweenLeavesTheThemeCustomAndOneSharedPaletteIsCopiedForDark)
{
    auto& section = show(presetNamed("ocean").theme());
    section.sameColors().click();
    // Changes a shared colour while the other palette is parked. Giving that palette back then no
    // longer yields Ocean as a whole, so the id stays empty and the label can only name Ocean as
    // the origin.
    section.editing().color(0).set(ThemeColor::fromHex(0x123456));
    section.sameColors().click();
    EXPECT_EQ(draft().presetID, std::nullopt);
    EXPECT_EQ(origin(), "Edited from Ocean, not saved");

    // A theme applied without a dark palette: nothing was parked, so the dark palette starts as a copy.
    state().apply(withoutDark(presetNamed("mono").theme()));
    EXPECT_FALSE(section.setAsideNote().isVisibleTo(page));
    section.sameColors().click();
    ASSERT_TRUE(draft().dark.has_value());
    // Compares whole palettes, so the accent and the average line's colour must be copied along
    // with the gradient.
    EXPECT_EQ(*draft().dark, draft().light);
    EXPECT_TRUE(state().editsDark());
    EXPECT_EQ(draft().presetID, std::nullopt) << "mono's own theme has a different dark palette";
}

TEST_F(ColorSectionTest, TheStripsReportsEditTheDraftByTheirRules)
{
    auto& section = show();
    auto& editing = section.editing();
    const auto g = gradient();

    // Onto its own place: nothing at all, not even the selection.
    state().setSelectedStop(2);
    editing.move(1, 1);
    EXPECT_EQ(draft(), ColorTheme::standard());
    EXPECT_EQ(state().selectedStop(), 2);
    // The second number is the place where the colour ends up: the first colour goes to index 3
    // and the other three each move down by one. The selection goes with the moved colour,
    // although stop 2 was selected before.
    editing.move(0, 3);
    EXPECT_EQ(gradient(), (std::vector<ThemeColor> {g[1], g[2], g[3], g[0]}));
    EXPECT_EQ(state().selectedStop(), 3);
    EXPECT_EQ(draft().presetID, std::nullopt);

    // Removing at two colours keeps both, closes the picker and moves the selection down.
    setGradient({g[0], g[1]}, 1);
    state().setEditingStop(1);
    editing.remove(1);
    EXPECT_EQ(gradient().size(), 2U);
    EXPECT_EQ(state().editingStop(), std::nullopt);
    EXPECT_EQ(state().selectedStop(), 0);

    // The shown selection is clamped into a shorter gradient.
    setGradient({g[0], g[1], g[2]}, 5);
    EXPECT_EQ(section.strip().selection(), 2);
    // Reading past the end gives the last colour, so an index that has outlived its stop still has
    // something to show. Writing there is ignored and not redirected to the last colour, as the
    // next lines check.
    EXPECT_EQ(editing.color(7).get(), g[2]);
    editing.color(7).set(ThemeColor::black);
    EXPECT_EQ(gradient(), (std::vector<ThemeColor> {g[0], g[1], g[2]})) << "no colour at 7 to replace";
}

TEST_F(ColorSectionTest, TheAverageLineAndTheMeterChangeOnlyTheirOwnField)
{
    auto& section = show(presetNamed("github").theme());
    // The segment already chosen changes nothing.
    section.meterPicker().segment(0).click();
    EXPECT_EQ(draft().presetID, std::optional<std::string>("github"));
    section.meterPicker().segment(1).click();
    EXPECT_EQ(draft().meter, MeterColoring::gradient);
    EXPECT_EQ(draft().presetID, std::nullopt);

    // Starts again from the preset, because the meter edit has already made the draft custom.
    state().apply(presetNamed("github").theme());
    state().setEditsDark(true);
    section.averageLine().setPresented(true);
    // Stops the test before hexField() would be called through a null pointer; the picker is asked
    // for only after the line has been presented.
    ASSERT_NE(section.averageLine().picker(), nullptr);
    auto& hex = section.averageLine().picker()->hexField();
    hex.setText("#00FF00");
    // Return commits the entry. setText alone is a change made by the program, not a finished
    // input by the user.
    QTest::keyClick(&hex, Qt::Key_Return);
    // Builds the expected theme from the preset with just two changes. Comparing it as a whole
    // also proves that the light average line, the gradients and the meter were left alone.
    ColorTheme expected = presetNamed("github").theme();
    expected.dark->trend = ThemeColor::fromHex(0x00FF00);
    expected.presetID.reset();
    EXPECT_EQ(draft(), expected);
    EXPECT_EQ(section.averageLine().swatch().accessibleName(), "Average line, #00FF00");
}

TEST_F(ColorSectionTest, AddColorInsertsAnOKLabMidpointAndSelectsIt)
{
    auto& section = show();
    const auto g = greys(8);
    struct Case {
        int count;
        int selected;
        std::vector<ThemeColor> after;
        int selection;
    };
    // The new colour goes after the selected one, halfway to its neighbour, and becomes the
    // selection: with stop 0 of two selected, it lands at 1. If the last stop is selected there is
    // no neighbour after it, so the new one goes in front: with stop 2 of three selected, it takes
    // index 2 and the old last colour moves to 3.
    const std::vector<Case> cases {
        {2, 0, {g[0], g[0].mixed(g[1], 0.5), g[1]}, 1},
        {3, 2, {g[0], g[1], g[1].mixed(g[2], 0.5), g[2]}, 2}, // the last colour stays last
        {7, 6, {g[0], g[1], g[2], g[3], g[4], g[5], g[5].mixed(g[6], 0.5), g[6]}, 6},
        {8, 3, {g.begin(), g.end()}, 3}, // at the limit nothing changes, not even the selection
    };
    for (const auto& c : cases) {
        setGradient({g.begin(), g.begin() + c.count}, c.selected);
        // With eight colours the button is disabled, and Qt's click() does nothing on a disabled
        // button, which is why the last case keeps both gradient and selection.
        section.actions().addButton().click();
        EXPECT_EQ(gradient(), c.after) << c.count;
        EXPECT_EQ(state().selectedStop(), c.selection) << c.count;
    }
    // Seven became eight above: the button is disabled and says why.
    setGradient({g.begin(), g.begin() + 7}, 0);
    EXPECT_TRUE(section.actions().addButton().isEnabled());
    EXPECT_EQ(section.actions().addButton().toolTip(), "Add a color after the selected one, halfway to its neighbor");
    section.actions().addButton().click();
    EXPECT_EQ(gradient().size(), 8U);
    EXPECT_FALSE(section.actions().addButton().isEnabled());
    EXPECT_EQ(section.actions().addButton().toolTip(), "Up to 8 colors");
}

TEST_F(ColorSectionTest, ReverseKeepsTheSelectedColourSelectedAndTwiceGivesTheColoursBack)
{
    auto& section = show();
    const auto g = greys(5);
    setGradient(g, 1);
    const ColorTheme::Palette before = colors->editing().editedPalette();
    section.actions().reverseButton().click();
    // Among five colours, index 1 is mirrored to 4 - 1 = 3, and the selection moves with its
    // colour.
    EXPECT_EQ(state().selectedStop(), 3);
    EXPECT_EQ(gradient()[3], g[1]);
    section.actions().reverseButton().click();
    EXPECT_EQ(colors->editing().editedPalette(), before);
    // setGradient was already an edit, so the draft had no id before the first click, and
    // reversing twice does not give it one.
    EXPECT_EQ(draft().presetID, std::nullopt);
    EXPECT_EQ(origin(), "Edited from Vesk Electric, not saved");
}

TEST(GradientActions, ASurpriseRunsLightToDarkOrDimToBright)
{
    struct Case {
        bool dark;
        double startHue;
        double span;
        double firstSaturation, firstBrightness, lastSaturation, lastBrightness;
        double lastHue;
    };
    // The last hue is the start plus the span, brought back into one turn: 0.9 + 0.5 = 1.4 becomes
    // 0.4, and 0.2 - 0.3 = -0.1 becomes 0.9. For a light background saturation rises while
    // brightness falls; for a dark one saturation falls while brightness rises.
    const Case cases[] = {
        {false, 0.1, 0.3, 0.4, 0.95, 0.85, 0.45, 0.4},
        {false, 0.9, 0.5, 0.4, 0.95, 0.85, 0.45, 0.4}, // past one turn: wraps into [0, 1)
        {true, 0.2, -0.3, 0.85, 0.35, 0.6, 0.95, 0.9}, // backwards round the wheel
    };
    for (const auto& c : cases) {
        const auto colors = GradientActions::surpriseGradient(4, c.dark, c.startHue, c.span);
        ASSERT_EQ(colors.size(), 4U);
        const HsbColor first = HsbColor::of(colors.front());
        const HsbColor second = HsbColor::of(colors[1]);
        const HsbColor last = HsbColor::of(colors.back());
        EXPECT_NEAR(first.hue, c.startHue, 1e-9);
        EXPECT_NEAR(first.saturation, c.firstSaturation, 1e-9);
        EXPECT_NEAR(first.brightness, c.firstBrightness, 1e-9);
        // The second of four colours is a third of the way along: saturation 0.4 + 0.15 = 0.55 for
        // light, and about 0.767 for dark. This shows that the steps between the ends are even,
        // which the ends alone would not.
        EXPECT_NEAR(second.saturation, c.dark ? 0.85 - 0.25 / 3 : 0.4 + 0.45 / 3, 1e-9) << "t = 1/3";
        EXPECT_NEAR(last.saturation, c.lastSaturation, 1e-9);
        EXPECT_NEAR(last.brightness, c.lastBrightness, 1e-9);
        EXPECT_NEAR(last.hue, c.lastHue, 1e-9);
    }
    // With one colour the number of steps, count - 1, is zero, so its position cannot come from a
    // division.
    EXPECT_EQ(GradientActions::surpriseGradient(1, false, 0.5, 0.2).size(), 1U) << "one colour takes t = 1";
}

TEST_F(ColorSectionTest, SurpriseMeDrawsFromTheInjectedSourceAndChangesOnlyTheEditedGradient)
{
    show(presetNamed("viridis").theme());
    state().setEditsDark(true);
    const ColorTheme before = draft();
    // The source must be in place before the click, and the actions take ownership of it. Its
    // answers become a start hue of 0.25 and a span of 0.5, which the coin turns into -0.5, as
    // expected below.
    colors->actions().setRandomSource(std::make_unique<FixedRandom>(0.25, 0.5, true));
    colors->actions().surpriseButton().click();
    EXPECT_EQ(draft().light, before.light);
    EXPECT_EQ(draft().dark->accent, before.dark->accent);
    EXPECT_EQ(draft().dark->trend, before.dark->trend);
    EXPECT_EQ(draft().dark->gradient, GradientActions::surpriseGradient(4, true, 0.25, -0.5));
    EXPECT_EQ(origin(), "Edited from Viridis, not saved");
}

TEST_F(ColorSectionTest, MappingAndAccentFollowTheirControls)
{
    auto& section = show();
    auto& mapping = section.mapping();
    EXPECT_EQ(mapping.note().text(), "Four steps from the gradient, like GitHub.");
    EXPECT_EQ(mapping.info().toolTip(), "About mapping");
    // This segment is already chosen, so the click must not count as an edit: the label still
    // names the preset.
    mapping.picker().segment(0).click();
    EXPECT_EQ(origin(), "Preset: Vesk Electric");
    mapping.picker().segment(1).click();
    EXPECT_EQ(draft().mapping, ColorMapping::continuous);
    EXPECT_EQ(mapping.note().text(), "Every count gets its own color. Best for rainbows.");

    // Off: the accent becomes what the theme drew with, the colour that stands out most on the light background.
    auto& accent = section.accent();
    EXPECT_TRUE(accent.automatic().isChecked());
    EXPECT_FALSE(accent.swatch().isVisibleTo(page));
    accent.automatic().click();
    const ThemeColor darkest = ThemeColor::fromHex(0x3730A3);
    // Switching automatic off stores a concrete colour, so the accent in use does not jump at that
    // moment. Switching it on again below clears the value instead of keeping it hidden.
    EXPECT_EQ(draft().light.accent, std::optional(darkest));
    EXPECT_TRUE(accent.swatch().isVisibleTo(page));
    EXPECT_EQ(accent.swatch().swatch().toolTip(), "Change accent, #3730A3");
    writeArtifact(*window, "colors-accent-chosen");
    accent.automatic().click();
    EXPECT_EQ(draft().light.accent, std::nullopt);
    EXPECT_FALSE(accent.swatch().isVisibleTo(page));
}

TEST_F(ColorSectionTest, TheOriginLabelFollowsSavedThemes)
{
    auto settings = octoSettings();
    ColorTheme mine = presetNamed("halloween").theme();
    // Must equal the id of the saved entry below, which is how the label finds the name Pumpkin.
    mine.presetID = "S1";
    settings.savedThemes = {{"S1", "Pumpkin", mine}};
    // The saved themes have to be in the model before the page is shown, because the label looks
    // the id up among them.
    startWith(settings);
    auto& section = show(mine);
    EXPECT_EQ(origin(), "Your theme: Pumpkin");
    section.editing().color(0).set(ThemeColor::white);
    EXPECT_EQ(origin(), "Edited from \u201CPumpkin\u201D, not saved");
    // Same colours on and off without other edits gives the saved theme back too.
    section.editing().color(0).set(mine.light.gradient[0]);
    EXPECT_EQ(draft().presetID, std::nullopt) << "colours brought back by hand stay custom";
    // Applying the theme as a whole brings its id back, which the edits by hand have cleared.
    state().apply(mine);
    section.sameColors().click();
    section.sameColors().click();
    EXPECT_EQ(draft().presetID, std::optional<std::string>("S1"));
}

TEST_F(ColorSectionTest, ThePreviewShowsTheDraftAndItsAdvice)
{
    show();
    EXPECT_EQ(preview->advice(), QStringList());
    EXPECT_EQ(preview->lightPreview().title(), "Light");
    EXPECT_EQ(preview->darkPreview().title(), "Dark");

    // A lowest level close to the dark background: one advice, for dark mode.
    ColorTheme faint = ColorTheme::standard();
    faint.presetID.reset();
    // The first stop is the lowest level, and only the dark palette changes, so the advice must
    // speak of dark mode.
    faint.dark->gradient.front() = ThemeColor::fromHex(0x222222);
    state().setDraft(faint);
    const auto expected = ThemeAdvice::check(faint);
    // Together with the size check below this guarantees an entry to read, as front() on an empty
    // list is undefined.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(preview->advice().size(), static_cast<qsizetype>(expected.size()));
    EXPECT_TRUE(preview->advice().front().startsWith("In dark mode"));
    settleLayout();
    writeArtifact(*preview, "colors-preview-advice");
    // In a dark window each sample keeps its own appearance.
    auto settings = model->settings();
    settings.appearance = AppearanceMode::dark;
    model->setSettings(settings);
    settleLayout();
    ASSERT_TRUE(paletteIsDark(window->palette()));
    const QImage image = renderWidget(*preview);
    writeArtifact(image, "colors-preview-in-dark-window");
    // The picture shows the whole preview, so each sample's corner is first mapped into the
    // preview's coordinates. The pixel is taken three to the right and three down, clear of the
    // sample's outer edge.
    const auto background = [&](const ThemePreview& sample) {
        return pixelAt(image, sample.mapTo(preview, QPoint(0, 0)).x() + 3, sample.mapTo(preview, QPoint(0, 0)).y() + 3);
    };
    EXPECT_TRUE(near(background(preview->lightPreview()), toQColor(VeskTheme::lightBackground)));
    EXPECT_TRUE(near(background(preview->darkPreview()), toQColor(VeskTheme::darkBackground)));
}

TEST_F(ColorSectionTest, ADragOnThePageReordersTheDraftAndReachesTheSettingsAfterThePause)
{
    auto& section = show();
    // Must come before any position is measured, since the stops' places and the strip's step
    // depend on the layout.
    window->resize(560, 1400);
    settleLayout();
    auto& strip = section.strip();
    const auto g = gradient();
    GradientStop& stop = strip.stop(0);
    const QPoint start = stop.mapToGlobal(QRectF(stop.rect()).center()).toPoint();
    const QPoint end = start + QPoint(static_cast<int>(strip.step() * 2), 0);
    // Positions are kept in global coordinates and made local again for each event, because the
    // stop may itself move while it is dragged. A local point computed once would then drift away
    // from the pointer.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, stop.mapFromGlobal(QPointF(at)), QPointF(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&stop, &event);
    };
    const int writes = settingsWrites;
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Approaches the target in small moves, as a real drag does, and leaves the exact end point to
    // the release. A move names no button of its own and only reports the left one as held.
    for (int dx = 5; dx < end.x() - start.x(); dx += 20)
        send(QEvent::MouseMove, start + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    // Two steps to the right take the first colour from index 0 to 2; the two it passed move down
    // by one and the last stays.
    EXPECT_EQ(gradient(), (std::vector<ThemeColor> {g[1], g[2], g[0], g[3]}));
    EXPECT_EQ(strip.selection(), 2);
    // The whole drag has changed only the draft. After the pause it reaches the settings in one
    // write, not one for each move.
    EXPECT_EQ(settingsWrites, writes);
    pause->elapse();
    EXPECT_EQ(settingsWrites, writes + 1);
    EXPECT_EQ(model->settings().theme.light.gradient, gradient());
    writeArtifact(*window, "colors-section");
}

TEST_F(ColorSectionTest, EveryControlIsReachedByTabAndNamed)
{
    auto& section = show();
    section.accent().automatic().click(); // the accent's swatch shows too
    settleLayout();
    int reached = 0;
    // The focus chain is a ring that also runs through widgets outside the section, so the walk
    // ends when it comes back to its start.
    for (QWidget* w = section.nextInFocusChain(); w != &section; w = w->nextInFocusChain()) {
        // Tests the TabFocus bit instead of comparing the policy, because StrongFocus and
        // WheelFocus contain it too.
        if (!section.isAncestorOf(w) || !w->isVisibleTo(page) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        ++reached;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
    }
    // The toggle, three pickers (each one stop: its arrow keys move between the segments), four stops, three
    // actions, the info button, the accent's toggle and the two swatches.
    EXPECT_GE(reached, 1 + 3 + 4 + 3 + 1 + 1 + 2);
}
