#include <gtest/gtest.h>

#include <QTimer>

#include "app-tests/AppearanceFixture.h"
#include "platform-tests/PlatformTestSupport.h"
#include "theme/ThemePreset.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// The editor over a plain settings value that counts its writes; `gone` makes it answer as a destroyed model.
struct EditorState : ::testing::Test {
    DashboardSettings settings;
    int writes = 0;
    bool gone = false;
    std::shared_ptr<PauseProbe> pause = std::make_shared<PauseProbe>();
    std::unique_ptr<ThemeEditorState> state;

    ThemeEditorState& make(const ColorTheme& theme = ColorTheme::standard())
    {
        settings.theme = theme;
        SettingsBinding binding {
            [this]() -> const DashboardSettings* { return gone ? nullptr : &settings; },
            [this](DashboardSettings next) {
                ASSERT_FALSE(gone);
                if (next == settings)
                    return;
                settings = std::move(next);
                ++writes;
                state->settingsChanged(); // the model's change signal
            },
        };
        state = std::make_unique<ThemeEditorState>(std::move(binding), std::make_unique<ManualDebounce>(pause));
        return *state;
    }

    // A change of the settings made elsewhere (a saved configuration applied from the main window).
    void changeElsewhere(const std::function<void(DashboardSettings&)>& change)
    {
        change(settings);
        state->settingsChanged();
    }
};

const ColorTheme& preset(const char* id)
{
    for (const auto& p : ThemePreset::all())
        if (p.id() == id)
            return p.theme();
    throw std::logic_error("no preset");
}

SetAsidePalette parked()
{
    return {ColorTheme::standard().light, true};
}

} // namespace

TEST_F(EditorState, StartsFromTheSettingsWithTheThemesPresetAsOrigin)
{
    EXPECT_EQ(make(preset("ocean")).draft(), preset("ocean"));
    EXPECT_EQ(state->origin(), "ocean");
    EXPECT_FALSE(state->editsDark());
    EXPECT_EQ(state->selectedStop(), 0);
    EXPECT_FALSE(state->editingStop());

    // A custom theme has no origin.
    EXPECT_EQ(make(edited(preset("ocean"))).origin(), std::nullopt);
    EXPECT_EQ(writes, 0);
}

TEST_F(EditorState, ABurstOfEditsReachesTheSettingsOnceAfterThePause)
{
    make().show(false);
    for (double red : {0.1, 0.2, 0.3, 0.4})
        state->setDraft(edited(ColorTheme::standard(), red));
    EXPECT_EQ(pause->starts, 4);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(settings.theme, ColorTheme::standard());

    pause->elapse();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(settings.theme, edited(ColorTheme::standard(), 0.4));
    // The echo of the write changed nothing.
    EXPECT_EQ(state->draft(), settings.theme);
    EXPECT_EQ(state->origin(), "electric");

    // An edit that leaves the draft equal starts no pause; a commit of an equal draft writes nothing.
    state->setDraft(state->draft());
    EXPECT_EQ(pause->starts, 4);
    state->commit();
    EXPECT_EQ(writes, 1);
}

TEST_F(EditorState, HidingWritesThePendingEditAtOnce)
{
    make().show(false);
    state->setDraft(edited(ColorTheme::standard()));
    state->hide();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(settings.theme, edited(ColorTheme::standard()));
    EXPECT_FALSE(pause->isPending());
    // Hiding again with nothing new writes nothing.
    state->hide();
    EXPECT_EQ(writes, 1);
}

TEST_F(EditorState, ApplyWritesTheWholeThemeAtOnceAndResetsTheEditorsAroundIt)
{
    struct Case {
        const char* name;
        ColorTheme theme;
        bool editsDarkBefore;
        bool editsDarkAfter;
    };
    const Case cases[] = {
        {"with a dark palette, editing dark", preset("sunset"), true, true},
        {"with a dark palette, editing light", preset("sunset"), false, false},
        {"without a dark palette, editing dark", withoutDark(preset("sunset")), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writes = 0;
        settings.setAsidePalette = parked();
        make(preset("ocean")).show(true);
        ASSERT_TRUE(state->editsDark());
        state->setEditsDark(c.editsDarkBefore);
        state->setSelectedStop(3);
        state->setEditingStop(2);
        state->setDraft(edited(preset("ocean")));

        state->apply(c.theme);
        EXPECT_EQ(writes, 1); // theme and set-aside palette in one write
        EXPECT_EQ(settings.theme, c.theme);
        EXPECT_EQ(settings.setAsidePalette, std::nullopt);
        EXPECT_EQ(state->draft(), c.theme);
        EXPECT_EQ(state->origin(), "sunset");
        EXPECT_EQ(state->selectedStop(), 0);
        EXPECT_EQ(state->editingStop(), std::nullopt);
        EXPECT_EQ(state->editsDark(), c.editsDarkAfter);
        // The edit pausing before was dropped, not written over the chosen theme.
        EXPECT_FALSE(pause->isPending());
    }
}

TEST_F(EditorState, AThemeChangedElsewhereReplacesTheDraftButKeepsTheEditorsPlace)
{
    settings.setAsidePalette = parked();
    make(preset("ocean")).show(true);
    state->setSelectedStop(2);
    state->setDraft(edited(preset("ocean")));

    changeElsewhere([](DashboardSettings& s) { s.theme = edited(preset("mono")); });
    EXPECT_EQ(state->draft(), edited(preset("mono")));
    EXPECT_EQ(settings.setAsidePalette, std::nullopt);
    EXPECT_EQ(state->origin(), "ocean");
    EXPECT_EQ(state->selectedStop(), 2);
    EXPECT_TRUE(state->editsDark());
    // The edit that was pausing does not come back over it.
    pause->elapse();
    EXPECT_EQ(settings.theme, edited(preset("mono")));
}

TEST_F(EditorState, AChangeOfAnotherSettingLeavesAPendingEditAlone)
{
    make(preset("ocean")).show(false);
    state->setDraft(edited(preset("ocean")));
    changeElsewhere([](DashboardSettings& s) { s.density = Density::compact; });
    EXPECT_EQ(state->draft(), edited(preset("ocean")));
    pause->elapse();
    EXPECT_EQ(settings.theme, edited(preset("ocean")));
    EXPECT_EQ(settings.density, Density::compact);
}

TEST_F(EditorState, ShowingEditsTheDarkPaletteOnlyInADarkWindowWithADarkPalette)
{
    struct Case {
        bool darkScheme;
        bool hasDark;
        bool editsDark;
    };
    for (const auto& c : {Case {true, true, true}, Case {true, false, false}, Case {false, true, false}}) {
        make(c.hasDark ? preset("ocean") : withoutDark(preset("ocean"))).setEditsDark(true);
        state->show(c.darkScheme);
        EXPECT_EQ(state->editsDark(), c.editsDark) << c.darkScheme << c.hasDark;
        EXPECT_TRUE(state->isShown());
    }
}

TEST_F(EditorState, OnceTheSettingsOwnerIsGoneNothingIsWritten)
{
    make().show(false);
    state->setDraft(edited(ColorTheme::standard()));
    gone = true;
    pause->elapse();
    state->hide();
    state->apply(preset("mono"));
    state->setSetAside(parked());
    state->settingsChanged();
    EXPECT_EQ(writes, 0);
}

namespace {

// Runs the event loop until a timer started now, twice as long as the 0.25 s pause, has run out: a pause started
// before it has had its time by then, however late the loop gets round to the timers.
void outlastAPause()
{
    QTimer longer;
    longer.setSingleShot(true);
    longer.setTimerType(Qt::PreciseTimer);
    bool elapsed = false;
    QObject::connect(&longer, &QTimer::timeout, [&] { elapsed = true; });
    longer.start(500);
    ASSERT_TRUE(processEventsUntil([&] { return elapsed; }));
}

} // namespace

TEST(StandardDebounce, FiresOnceAfterTheLastStartAndNeverAfterACancel)
{
    auto debounce = Debounce::standard();
    int fired = 0;
    for (int i = 0; i < 3; ++i)
        debounce->start([&] { ++fired; });
    ASSERT_TRUE(processEventsUntil([&] { return fired > 0; }));
    outlastAPause();
    EXPECT_EQ(fired, 1);

    debounce->start([&] { ++fired; });
    debounce->cancel();
    outlastAPause();
    EXPECT_EQ(fired, 1);
}
