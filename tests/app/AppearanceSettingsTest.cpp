#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "app-tests/AppearanceFixture.h"
#include "app/appearance/PresetGrid.h"
#include "app/appearance/SavedThemes.h"
#include "app/common/SegmentedPicker.h"
#include "theme/ThemePreset.h"
#include "views/ThemeEnvironment.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

int selectedIndex(const SwatchGrid& grid)
{
    int selected = -1;
    for (std::size_t i = 0; i < grid.swatches().size(); ++i) {
        if (grid.swatches()[i]->data().isSelected) {
            EXPECT_EQ(selected, -1) << "two selected swatches";
            selected = static_cast<int>(i);
        }
        EXPECT_EQ(grid.swatches()[i]->isChecked(), grid.swatches()[i]->data().isSelected);
    }
    return selected;
}

} // namespace

TEST_F(AppearancePageTest, ABurstOfEditsReachesTheSettingsOnce)
{
    auto& shown = showPage();
    const int before = settingsWrites;
    for (double red : {0.1, 0.2, 0.3, 0.4, 0.5})
        shown.state().setDraft(edited(ColorTheme::standard(), red));
    EXPECT_EQ(settingsWrites, before);
    pause->elapse();
    EXPECT_EQ(settingsWrites, before + 1);
    EXPECT_EQ(model->settings().theme, edited(ColorTheme::standard(), 0.5));
    // Saved with the settings, and published.
    EXPECT_EQ(DashboardSettings::decode(defaults->values[AppModel::kSettingsKey].get<std::string>()).theme,
        edited(ColorTheme::standard(), 0.5));
    EXPECT_EQ(model->snapshot().theme, std::optional(edited(ColorTheme::standard(), 0.5)));
}

TEST_F(AppearancePageTest, ChoosingAPresetWritesAtOnceAndSelectsItsSwatch)
{
    auto& shown = showPage();
    EXPECT_EQ(selectedIndex(shown.presets()), 0);
    EXPECT_FALSE(shown.resetButton().isEnabled());
    const auto& sunset = ThemePreset::all().at(4);
    QTest::mouseClick(shown.presets().swatches().at(4), Qt::LeftButton);
    EXPECT_EQ(model->settings().theme, sunset.theme());
    EXPECT_EQ(shown.state().origin(), sunset.id());
    EXPECT_EQ(selectedIndex(shown.presets()), 4);
    EXPECT_TRUE(shown.resetButton().isEnabled());
    writeArtifact(*window, "appearance-page-sunset");
}
