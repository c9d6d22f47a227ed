/*
 * Drives the appearance page as a user would and checks what reaches the model's settings. Edits
 * to the draft wait for the pause, which the fixture ends by hand with elapse(), while choosing a
 * preset, saving, updating and resetting write at once. Selection follows the id carried by the
 * draft's theme: an edit clears that id, and the separately kept origin still tells which theme
 * the edit began from. Several tests destroy the page, the window or the model in a chosen order,
 * because a waiting edit must be written in some orders and dropped in others.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

#include "app-tests/AppearanceFixture.h"
#include "app/appearance/ColorSwatchButton.h"
#include "app/appearance/ColorsSection.h"
#include "app/appearance/InlineColorPicker.h"
#include "app/appearance/PresetGrid.h"
#include "app/appearance/SavedThemes.h"
#include "app/common/ConfigurationMenu.h"
#include "app/common/SegmentedPicker.h"
#include "app/settings/SectionHeader.h"
#include "app/settings/SettingsView.h"
#include "app/shell/SettingsFocus.h"
#include "platform/LoginItem.h"
#include "theme/ThemePreset.h"
#include "views/ThemeEnvironment.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// Gives the index of the selected swatch, or -1 when none is. On the way it checks that no second
// one is selected and that each button's checked state agrees with its data, so a call also tests
// the grid's consistency.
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
    // Counted from here because showing the page or starting the model isn't what is being
    // measured.
    const int before = settingsWrites;
    for (double red : {0.1, 0.2, 0.3, 0.4, 0.5})
        shown.state().setDraft(edited(ColorTheme::standard(), red));
    // Five drafts so far and no write, as the pause hasn't ended. Each new draft takes the place
    // of the waiting one.
    EXPECT_EQ(settingsWrites, before);
    pause->elapse();
    EXPECT_EQ(settingsWrites, before + 1);
    // The last of the five values wins; the ones before it never reach the settings.
    EXPECT_EQ(model->settings().theme, edited(ColorTheme::standard(), 0.5));
    // Saved with the settings, and published.
    EXPECT_EQ(DashboardSettings::decode(defaults->values[AppModel::kSettingsKey].get<std::string>()).theme,
        edited(ColorTheme::standard(), 0.5));
    EXPECT_EQ(model->snapshot().theme, std::optional(edited(ColorTheme::standard(), 0.5)));
}

TEST_F(AppearancePageTest, ChoosingAPresetWritesAtOnceAndSelectsItsSwatch)
{
    // Tall enough for the whole page with its colour editors and preview.
    auto& shown = showPage(octoSettings(), {560, 1700});
    // The standard theme is the first preset, which is why an untouched page selects index 0 and
    // has nothing to reset.
    EXPECT_EQ(selectedIndex(shown.presets()), 0);
    EXPECT_FALSE(shown.resetButton().isEnabled());
    const auto& sunset = ThemePreset::all().at(4);
    QTest::mouseClick(shown.presets().swatches().at(4), Qt::LeftButton);
    // No elapse() before this check: a chosen preset must not wait for the pause the way an edit
    // does.
    EXPECT_EQ(model->settings().theme, sunset.theme());
    EXPECT_EQ(shown.state().origin(), sunset.id());
    EXPECT_EQ(selectedIndex(shown.presets()), 4);
    EXPECT_TRUE(shown.resetButton().isEnabled());
    // The grids ask for the height of their rows at the width they get, not of one narrow column.
    EXPECT_FALSE(window->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    writeArtifact(*window, "appearance-page-sunset");
}

TEST_F(AppearancePageTest, AppearanceAndDensityWriteTheSettingsAndReachBothWindowsAtOnce)
{
    // The page's window and the panel are separate top-level widgets attached to one appearance,
    // so a change made in the first has to show in the second too.
    auto& shown = showPage();
    openPanel();
    QTest::mouseClick(&shown.appearancePicker().segment(2), Qt::LeftButton);
    // Gives the changed appearance a chance to work through the event loop before the palettes are
    // read.
    settleLayout();
    EXPECT_EQ(model->settings().appearance, AppearanceMode::dark);
    EXPECT_TRUE(paletteIsDark(window->palette()));
    EXPECT_TRUE(paletteIsDark(panel->palette()));
    EXPECT_TRUE(shown.isDarkScheme());

    QTest::mouseClick(&shown.densityPicker().segment(1), Qt::LeftButton);
    settleLayout();
    EXPECT_EQ(model->settings().density, Density::compact);
    EXPECT_EQ(viewContext(*window).density, Density::compact);
    EXPECT_EQ(viewContext(*panel).density, Density::compact);
    // The segments keep their own size.
    EXPECT_LT(shown.densityPicker().width(), shown.width() / 2);
    writeArtifact(*window, "appearance-page-dark-compact");

    // A change made elsewhere shows in the pickers without being written back.
    const int writes = settingsWrites;
    // Works on a copy of the current settings, so the dark and compact choices made above are the
    // starting point and just the appearance changes.
    auto settings = model->settings();
    settings.appearance = AppearanceMode::light;
    model->setSettings(settings);
    EXPECT_EQ(shown.appearancePicker().current(), 1);
    // The one write is the setSettings() call itself. If moving the picker to the new value wrote
    // the settings again, the count would rise by two.
    EXPECT_EQ(settingsWrites, writes + 1);
}

// Three ways for a page to go with an edit still waiting: hidden, destroyed before the model, and
// destroyed after it. In the first two the edit is written without the pause ending; in the third
// it is lost on purpose.
TEST_F(AppearancePageTest, TheDraftIsWrittenWhenThePageIsHiddenOrGoneButNotAfterTheModel)
{
    auto& shown = showPage();
    shown.state().setDraft(edited(ColorTheme::standard(), 0.2));
    window->hide();
    EXPECT_EQ(model->settings().theme, edited(ColorTheme::standard(), 0.2));

    // Scrolling keeps it shown; leaving the tab destroys the page, which writes what was pausing.
    window->show();
    EXPECT_TRUE(shown.state().isShown());
    shown.state().setDraft(edited(ColorTheme::standard(), 0.3));
    // Destroying the window destroys the page inside it, so the reference above is dead from here
    // and showPage() is called for a new one.
    window.reset();
    EXPECT_EQ(model->settings().theme, edited(ColorTheme::standard(), 0.3));

    // At shutdown the model goes first: the page's pending edit is dropped, nothing is written or crashes.
    auto& again = showPage();
    again.state().setDraft(edited(ColorTheme::standard(), 0.4));
    // A copy, not a reference, so that a late write to the stored value would show up in the
    // comparison at the end.
    const auto stored = defaults->values[AppModel::kSettingsKey];
    // The reverse of the order in the fixture's destructor. The page is now alive without its
    // model, and both the end of the pause and the page's own destruction have to cope with that.
    model.reset();
    pause->elapse();
    window.reset();
    EXPECT_EQ(defaults->values[AppModel::kSettingsKey], stored);
}

// The page starts on preset 1 and the model is then given preset 7 from outside. The draft and the
// selection must follow, though the page itself chose nothing.
TEST_F(AppearancePageTest, AThemeAppliedElsewhereReplacesTheDraftAndItsSelection)
{
    auto settings = octoSettings();
    settings.theme = ThemePreset::all().at(1).theme();
    auto& shown = showPage(settings);
    EXPECT_EQ(selectedIndex(shown.presets()), 1);
    auto next = model->settings();
    next.theme = ThemePreset::all().at(7).theme();
    model->setSettings(next);
    EXPECT_EQ(shown.state().draft(), ThemePreset::all().at(7).theme());
    EXPECT_EQ(selectedIndex(shown.presets()), 7);
    writeArtifact(*window, "appearance-page-theme-from-elsewhere");
    // The origin stays where the page last chose it.
    EXPECT_EQ(shown.state().origin(), ThemePreset::all().at(1).id());
}

TEST_F(AppearancePageTest, ADarkWindowOpensOnTheDarkPaletteWhenThereIsOne)
{
    // One round with a dark palette and one without. The window is dark in both, so the difference
    // in editsDark() comes from the theme alone.
    for (const bool hasDark : {true, false}) {
        auto settings = octoSettings();
        settings.appearance = AppearanceMode::dark;
        settings.theme = hasDark ? ThemePreset::all().at(4).theme() : withoutDark(ThemePreset::all().at(4).theme());
        // A saved theme of both palettes, drawn light above dark.
        settings.savedThemes = {{"B2", "Evening", ThemePreset::all().at(8).theme()}};
        storeSettings(settings);
        model.reset();
        window.reset();
        // Started here rather than by showPage(), which finds a running model below and leaves it
        // alone. The resets above clear away the previous round's model and window.
        startWith(settings);
        auto& shown = showPage();
        EXPECT_TRUE(shown.isDarkScheme());
        EXPECT_EQ(shown.state().editsDark(), hasDark);
        if (hasDark)
            writeArtifact(*window, "appearance-page-dark");
    }
}

// One long story in which each step builds on the last: save, edit, update, save a second under
// the same name, rename, delete. Moving or removing a step changes what the later ones find in the
// list.
TEST_F(AppearancePageTest, SavedThemesFromSavingToDeleting)
{
    auto& shown = showPage();
    auto& saved = shown.savedThemes();
    // Nothing saved: no block, no hint, no update button, only "Save as New Theme…".
    EXPECT_FALSE(saved.block().isVisible());
    EXPECT_FALSE(saved.hint().isVisible());
    EXPECT_FALSE(saved.updateButton().isVisible());
    EXPECT_TRUE(saved.saveButton().isVisible());

    // Save: the dialog proposes a name, keeps Save disabled for blank names, stores the trimmed one.
    shown.state().setDraft(edited(ColorTheme::standard(), 0.25));
    QTest::mouseClick(&saved.saveButton(), Qt::LeftButton);
    // The dialog is open without blocking, so the test can read and fill it before confirming.
    auto* dialog = saved.namingDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Theme"));
    EXPECT_EQ(dialog->nameField().text(), QStringLiteral("My Theme 1"));
    dialog->nameField().setText(QStringLiteral("  \t "));
    EXPECT_FALSE(dialog->confirmButton().isEnabled());
    dialog->nameField().setText(QStringLiteral("  <i>Night</i> & Day  "));
    EXPECT_TRUE(dialog->confirmButton().isEnabled());
    const int writes = settingsWrites;
    QTest::mouseClick(&dialog->confirmButton(), Qt::LeftButton);
    // Lets the confirmed dialog finish closing before the naming state is read.
    QApplication::processEvents();
    EXPECT_EQ(saved.naming(), std::nullopt);
    EXPECT_EQ(settingsWrites, writes + 1); // the list and the theme in one write, at once
    ASSERT_EQ(model->settings().savedThemes.size(), 1U);
    // A copy taken now. It keeps red 0.25 and the first name while the model's entry changes
    // further down, and the later steps use it for its id and its old values.
    const SavedTheme first = model->settings().savedThemes[0];
    EXPECT_EQ(first.name, "<i>Night</i> & Day");
    // The id must already be in upper case, and the next line checks that it parses as a UUID.
    EXPECT_EQ(QString::fromStdString(first.id), QString::fromStdString(first.id).toUpper());
    EXPECT_FALSE(QUuid::fromString(QString::fromStdString(first.id)).isNull());
    // The stored theme carries its own entry's id as preset id. The draft had none after edited(),
    // so saving must have filled it in, and that link is what lets the grid mark the swatch as
    // selected.
    EXPECT_EQ(first.theme, [&] {
        auto theme = edited(ColorTheme::standard(), 0.25);
        theme.presetID = first.id;
        return theme;
    }());
    EXPECT_EQ(model->settings().theme, first.theme);
    settleLayout();
    EXPECT_TRUE(saved.block().isVisible());
    EXPECT_TRUE(saved.hint().isVisible());
    EXPECT_EQ(selectedIndex(saved.grid()), 0);
    // The draft now carries the saved theme's id, which no preset has, so the preset grid has no
    // selection.
    EXPECT_EQ(selectedIndex(shown.presets()), -1);
    EXPECT_FALSE(saved.updateButton().isVisible());
    EXPECT_EQ(saved.grid().swatches()[0]->accessibleName(), QStringLiteral("<i>Night</i> & Day"));

    // Turns a menu into pairs of label and enabled state, with "-" for a separator, so a whole
    // menu can be compared at once. The positions are used further down as well: 0 renames, 1
    // updates, 3 deletes.
    const auto menuStates = [&](const SavedTheme& theme) {
        auto menu = saved.makeContextMenu(theme);
        std::vector<std::pair<std::string, bool>> items;
        for (const QAction* action : menu->actions())
            items.emplace_back(action->isSeparator() ? "-" : action->text().toStdString(), action->isEnabled());
        return items;
    };
    using Items = std::vector<std::pair<std::string, bool>>;
    // Updating is off because the draft and the saved theme are the same at this point.
    EXPECT_EQ(menuStates(first),
        (Items {{"Rename…", true}, {"Update with Current Colors", false}, {"-", true}, {"Delete…", true}}));

    // An edit: no selection, the update button names the theme, the menu offers the update.
    shown.state().setDraft(edited(first.theme, 0.75));
    // The edit cleared the preset id and with it the selection. The button still knows its theme
    // through the origin.
    EXPECT_EQ(selectedIndex(saved.grid()), -1);
    settleLayout();
    EXPECT_TRUE(saved.updateButton().isVisible());
    // In button text a single & marks a shortcut key, so the name's & is doubled to be shown as
    // itself. The swatch's accessible name above needs no doubling.
    EXPECT_EQ(saved.updateButton().text(), QStringLiteral("Update \u201C<i>Night</i> && Day\u201D"));
    EXPECT_TRUE(menuStates(first)[1].second);
    writeArtifact(*window, "appearance-page-saved-edited");
    QTest::mouseClick(&saved.updateButton(), Qt::LeftButton);
    // Written by the click, without elapse(), although the edit's own pause was still running.
    EXPECT_EQ(model->settings().savedThemes[0].theme.light.gradient.front().red, 0.75);
    EXPECT_EQ(model->settings().savedThemes[0].theme.presetID, first.id);
    EXPECT_EQ(model->settings().theme, model->settings().savedThemes[0].theme);
    EXPECT_EQ(selectedIndex(saved.grid()), 0);
    settleLayout();
    EXPECT_FALSE(saved.updateButton().isVisible());

    // A second theme of the same name, then a rename by id: only that one changes.
    saved.beginNaming({ThemeNaming::Kind::save, {}});
    auto* naming = saved.namingDialog();
    ASSERT_NE(naming, nullptr);
    // The number isn't the first free one: no theme is called "My Theme 1" here, yet with one
    // theme saved the proposal is 2.
    EXPECT_EQ(naming->nameField().text(), QStringLiteral("My Theme 2"));
    naming->nameField().setText(QString::fromStdString(first.name));
    saved.finishNaming();
    ASSERT_EQ(model->settings().savedThemes.size(), 2U);
    const SavedTheme second = model->settings().savedThemes[1];
    // Two entries may share a name, so from here on the id has to tell them apart.
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(selectedIndex(saved.grid()), 1);
    EXPECT_FALSE(menuStates(second)[1].second);
    // The copy passed in still has red 0.25 while the draft has 0.75, so there is something to
    // update.
    EXPECT_TRUE(menuStates(first)[1].second);
    saved.makeContextMenu(first)->actions()[0]->trigger();
    auto* renaming = saved.namingDialog();
    ASSERT_NE(renaming, nullptr);
    EXPECT_EQ(renaming->windowTitle(), QStringLiteral("Rename Theme"));
    EXPECT_EQ(renaming->confirmButton().text(), QStringLiteral("Rename"));
    EXPECT_EQ(renaming->nameField().text(), QString::fromStdString(first.name));
    renaming->nameField().setText(QStringLiteral("Day\n"));
    saved.finishNaming();
    // The newline typed after the name is gone, and the entry keeps its place in the list. The
    // second theme had the same name and must not be renamed along with it.
    EXPECT_EQ(model->settings().savedThemes[0].name, "Day");
    EXPECT_EQ(model->settings().savedThemes[1].name, first.name);

    // Choosing the first again selects it; deleting the other one leaves the draft alone.
    QTest::mouseClick(saved.grid().swatches()[0], Qt::LeftButton);
    EXPECT_EQ(selectedIndex(saved.grid()), 0);
    // Asks to delete the theme that isn't in use. So far this only opens the question.
    saved.makeContextMenu(second)->actions()[3]->trigger();
    QMessageBox* confirm = saved.deleteDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Delete \u201C<i>Night</i> & Day\u201D?"));
    // The name contains markup. As rich text the box would show it in italics instead of as it was
    // typed.
    EXPECT_EQ(confirm->textFormat(), Qt::PlainText);
    writeArtifact(*confirm, "appearance-delete-confirmation");
    EXPECT_EQ(confirm->informativeText(), QStringLiteral("The colors in use now stay until you choose another theme."));
    // Pressing Return on the open question must not delete anything.
    EXPECT_NE(confirm->defaultButton()->text(), QStringLiteral("Delete"));
    // Escape cancels.
    QTest::keyClick(confirm, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(model->settings().savedThemes.size(), 2U);
    EXPECT_EQ(saved.deleting(), std::nullopt);
    // Opens the question and presses the button with the destructive role, so the helper doesn't
    // depend on the button's label or position.
    const auto deleteVia = [&](const SavedTheme& theme) {
        saved.beginDeleting(theme);
        for (QAbstractButton* button : saved.deleteDialog()->buttons())
            if (saved.deleteDialog()->buttonRole(button) == QMessageBox::DestructiveRole)
                button->click();
        QApplication::processEvents();
    };
    // Kept from before both deletions: the first must leave it untouched, the second may take away
    // nothing but its id.
    const ColorTheme inUse = model->settings().theme;
    deleteVia(second);
    EXPECT_EQ(model->settings().savedThemes.size(), 1U);
    EXPECT_EQ(model->settings().theme, inUse);
    EXPECT_EQ(selectedIndex(saved.grid()), 0);

    // Deleting the theme in use keeps its colours as a custom theme, on screen and in the settings.
    deleteVia(model->settings().savedThemes[0]);
    EXPECT_TRUE(model->settings().savedThemes.empty());
    auto custom = inUse;
    custom.presetID = std::nullopt;
    EXPECT_EQ(model->settings().theme, custom);
    EXPECT_EQ(shown.state().draft(), custom);
    // With the saved theme gone there is nothing to update, so the origin goes too. Otherwise the
    // update button would offer a theme that no longer exists.
    EXPECT_EQ(shown.state().origin(), std::nullopt);
    settleLayout();
    EXPECT_FALSE(saved.block().isVisible());
    EXPECT_FALSE(saved.updateButton().isVisible());
}

// As a user goes about it: a click on a swatch, then a colour typed into the average line's picker. A saved theme's
// swatch hands over the settings' own theme, which choosing it writes over.
TEST_F(AppearancePageTest, AThemeChosenThenEditedNamesItsOriginAndASavedOneTakesTheUpdate)
{
    DashboardSettings settings = octoSettings();
    ColorTheme mine = ThemePreset::all().at(8).theme();
    // The theme has to carry the id of its own entry, or choosing it would select no swatch and
    // name no origin.
    mine.presetID = "M1";
    settings.savedThemes = {{"M1", "Mine", mine}};
    auto& shown = showPage(settings, {560, 1700});
    auto& saved = shown.savedThemes();
    auto* colors = shown.findChild<ColorsSection*>();
    ASSERT_NE(colors, nullptr);
    const auto originLine = [&] { return shown.colorsHeader().detail().toStdString(); };
    // Goes through the real picker: a click opens it, Return commits the typed value, and it is
    // closed again so the next case starts with a click that opens it. The ASSERT inside leaves
    // the lambda alone, not the test.
    const auto editAverageLine = [&] {
        QTest::mouseClick(&colors->averageLine().swatch(), Qt::LeftButton);
        ASSERT_NE(colors->averageLine().picker(), nullptr);
        auto& hex = colors->averageLine().picker()->hexField();
        hex.setText(QStringLiteral("#12AB34"));
        QTest::keyClick(&hex, Qt::Key_Return);
        colors->averageLine().setPresented(false);
    };

    // The chosen theme is held by value. The settings' own copy is overwritten while the loop
    // runs, so a reference into them would change along with what it is compared to.
    struct Case {
        const char* name;
        PresetSwatch* swatch;
        ColorTheme chosen;
        const char* chosenLine;
        const char* editedLine;
        QString updateTitle; // empty: no update button
    };
    // The saved theme last: the update below follows its edit.
    const Case cases[] = {
        {"appearance-page-preset-edited", shown.presets().swatches().at(4), ThemePreset::all().at(4).theme(),
            "Preset: Sunset", "Edited from Sunset, not saved", {}},
        {"appearance-page-saved-mine-edited", saved.grid().swatches().at(0), mine, "Your theme: Mine",
            "Edited from \u201CMine\u201D, not saved", QStringLiteral("Update \u201CMine\u201D")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(c.swatch, Qt::LeftButton);
        EXPECT_EQ(shown.state().draft(), c.chosen);
        // Right after choosing, origin and preset id agree. They part with the edit below, which
        // clears the id and leaves the origin.
        EXPECT_EQ(shown.state().origin(), c.chosen.presetID);
        EXPECT_EQ(model->settings().theme, c.chosen);
        EXPECT_EQ(originLine(), c.chosenLine);
        EXPECT_TRUE(c.swatch->isChecked());

        editAverageLine();
        pause->elapse();
        ColorTheme expected = c.chosen;
        // The hex value typed in the picker lands in the light palette's trend colour; nothing
        // else but the id may differ from the chosen theme.
        expected.light.trend = ThemeColor::fromHex(0x12AB34);
        expected.presetID.reset();
        EXPECT_EQ(model->settings().theme, expected);
        EXPECT_EQ(shown.state().origin(), c.chosen.presetID);
        EXPECT_EQ(originLine(), c.editedLine);
        EXPECT_FALSE(c.swatch->isChecked());
        settleLayout();
        // Presets can't be updated, so the button appears just for the saved theme, although both
        // cases leave an edited draft behind.
        EXPECT_EQ(saved.updateButton().isVisible(), !c.updateTitle.isEmpty());
        if (!c.updateTitle.isEmpty()) {
            EXPECT_EQ(saved.updateButton().text(), c.updateTitle);
        }
        writeArtifact(*window, c.name);
    }

    // The update stores the edit in the saved theme and chooses it again.
    QTest::mouseClick(&saved.updateButton(), Qt::LeftButton);
    // Built from mine, which still has the id "M1": the update must give the edited draft its id
    // back, or the line would keep saying that it was edited.
    ColorTheme updated = mine;
    updated.light.trend = ThemeColor::fromHex(0x12AB34);
    ASSERT_EQ(model->settings().savedThemes.size(), 1U);
    EXPECT_EQ(model->settings().savedThemes[0].theme, updated);
    EXPECT_EQ(model->settings().savedThemes[0].name, "Mine");
    EXPECT_EQ(model->settings().theme, updated);
    EXPECT_EQ(originLine(), "Your theme: Mine");
    EXPECT_TRUE(saved.grid().swatches().at(0)->isChecked());
    settleLayout();
    EXPECT_FALSE(saved.updateButton().isVisible());
}

namespace {

// The settings with one saved theme, "Dawn" (id "A"), not in use.
DashboardSettings withSavedDawn()
{
    DashboardSettings settings = AppearancePageTest::octoSettings();
    ColorTheme theme = edited(ColorTheme::standard(), 0.25);
    // Set after edited(), which clears the id.
    theme.presetID = "A";
    settings.savedThemes.push_back({"A", "Dawn", theme});
    return settings;
}

} // namespace

// The first naming would save a new theme and the second renames an existing one, so a mix-up of
// the two would show in the list's size or in the name.
TEST_F(AppearancePageTest, ANamingBegunWhileOneIsOpenReplacesIt)
{
    const DashboardSettings settings = withSavedDawn();
    auto& saved = showPage(settings).savedThemes();
    saved.beginNaming({ThemeNaming::Kind::save, {}});
    // A QPointer turns null when its dialog is destroyed, so the test can ask about it without
    // touching a dead object.
    const QPointer<ConfigurationNamingDialog> first = saved.namingDialog();
    saved.beginNaming({ThemeNaming::Kind::rename, "A"});
    EXPECT_EQ(saved.naming(), (ThemeNaming {ThemeNaming::Kind::rename, "A"}));
    // Objects given to deleteLater() go when this event is delivered, so it is sent explicitly
    // instead of waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(saved.namingDialog(), nullptr);
    EXPECT_EQ(saved.namingDialog()->nameField().text(), QStringLiteral("Dawn"));
    saved.namingDialog()->nameField().setText(QStringLiteral("Dusk"));
    saved.finishNaming();
    // Still one entry: the replaced dialog must not have saved anything on its way out.
    ASSERT_EQ(model->settings().savedThemes.size(), 1U);
    EXPECT_EQ(model->settings().savedThemes[0].name, "Dusk");
}

// Qt's default tab order follows the order in which widgets were made. The swatch is made last
// here, so without extra care Tab would come to it after the buttons that stand below it.
TEST_F(AppearancePageTest, TabMeetsASavedThemeWhereItIsShown)
{
    auto& shown = showPage();
    auto& saved = shown.savedThemes();
    // The first saved theme's swatch is made while the page is shown, after everything else.
    shown.state().setDraft(edited(ColorTheme::standard(), 0.25));
    saved.beginNaming({ThemeNaming::Kind::save, {}});
    QTest::mouseClick(&saved.namingDialog()->confirmButton(), Qt::LeftButton);
    // A further edit of the theme just saved brings up the update button, which makes it one of
    // the expected stops.
    shown.state().setDraft(edited(ColorTheme::standard(), 0.3));
    settleLayout();
    ASSERT_EQ(saved.grid().swatches().size(), 1U);
    ASSERT_TRUE(saved.updateButton().isVisible());

    // The last stop before the saved themes, so that three presses of Tab should cover the swatch
    // and the two buttons.
    QWidget* stop = &shown.resetButton();
    stop->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> stops;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(stop, Qt::Key_Tab);
        // Asks the window and not the application: a window remembers its focus widget even while
        // it isn't the active one.
        stop = window->focusWidget();
        ASSERT_NE(stop, nullptr);
        stops.push_back(stop);
    }
    EXPECT_EQ(stops, (std::vector<QWidget*> {saved.grid().swatches()[0], &saved.updateButton(), &saved.saveButton()}));
}

// A delete question and a rename are left open together, the rename with a new name already typed.
// The settings must come out equal to those the page began with.
TEST_F(AppearancePageTest, DialogsLeftOpenCloseWithThePageAndChangeNothing)
{
    const DashboardSettings settings = withSavedDawn();
    auto& saved = showPage(settings).savedThemes();
    saved.beginDeleting(settings.savedThemes[0]);
    const QPointer<QMessageBox> confirm = saved.deleteDialog();
    ASSERT_FALSE(confirm.isNull());
    saved.beginNaming({ThemeNaming::Kind::rename, "A"});
    const QPointer<ConfigurationNamingDialog> naming = saved.namingDialog();
    ASSERT_FALSE(naming.isNull());
    naming->nameField().setText(QStringLiteral("Dusk"));

    // The tab is left while the window, the dialogs' parent, stays: the questions go with the page.
    delete page;
    // Deleting the page also takes it out of its scroll area, so the window won't delete it a
    // second time. The fixture's pointer has to be cleared by hand.
    page = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(confirm.isNull());
    EXPECT_TRUE(naming.isNull());
    EXPECT_EQ(model->settings().savedThemes, settings.savedThemes);
}

// Here the settings form creates the page itself, so the fixture's page and pause play no part and
// the test can't end the pause by hand.
TEST_F(AppearancePageTest, ThePageIsTheFifthBlockOfTheSettingsFormAndCarriesTheAppearanceAnchor)
{
    startWith(octoSettings());
    LoginItem loginItem;
    // Declared before the root widget and therefore destroyed after it, as the form inside the
    // root is given references to both objects.
    SettingsFocus focus;
    QWidget root;
    appearance->attach(root);
    auto* layout = new QVBoxLayout(&root);
    auto* form = new SettingsView({*model, *updater, loginItem, {}}, focus);
    layout->addWidget(form);
    root.resize(600, 500);
    root.show();
    settleLayout();
    // Looked up inside its block, so finding it also shows that the page sits in the right one.
    auto* placed = form->block(SettingsView::Block::appearance).findChild<AppearanceSettings*>();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(form->anchorWidget(SettingsAnchor::appearance), &placed->appearanceSection());
    EXPECT_EQ(placed->appearanceSection().objectName(), QStringLiteral("appearance"));

    std::vector<SettingsAnchor> revealed;
    QObject::connect(form, &SettingsView::revealed, [&](SettingsAnchor anchor) { revealed.push_back(anchor); });
    focus.setValue(SettingsAnchor::appearance);
    // Revealing an anchor takes some turns of the event loop. First comes the signal, then the
    // wait until the section's top is less than 40 pixels below the top of the form.
    ASSERT_TRUE(processEventsUntil([&] { return !revealed.empty(); }));
    ASSERT_TRUE(processEventsUntil([&] { return placed->appearanceSection().mapTo(form, QPoint(0, 0)).y() < 40; }));
    writeArtifact(root, "appearance-in-settings-form");

    // Leaving the tab deletes the form: an edit still pausing is written.
    placed->state().setDraft(edited(ColorTheme::standard(), 0.6));
    delete form;
    // There was no wait after the edit, so the value can have got here through the form's
    // destruction.
    EXPECT_EQ(model->settings().theme, edited(ColorTheme::standard(), 0.6));
}

// The reset button is off exactly where the draft is the standard theme: at the start and again
// after the reset, but not in between.
TEST_F(AppearancePageTest, ResetGoesBackToTheStandardThemeAndIsOffWhileItIsInUse)
{
    auto& shown = showPage();
    EXPECT_FALSE(shown.resetButton().isEnabled());
    // Any edit of the first preset clears its id, so the draft is no longer the standard theme.
    shown.state().setDraft(edited(ColorTheme::standard()));
    EXPECT_TRUE(shown.resetButton().isEnabled());
    EXPECT_EQ(selectedIndex(shown.presets()), -1);
    QTest::mouseClick(&shown.resetButton(), Qt::LeftButton);
    // Written by the click itself, with no elapse(), like choosing a preset.
    EXPECT_EQ(model->settings().theme, ColorTheme::standard());
    EXPECT_EQ(selectedIndex(shown.presets()), 0);
    EXPECT_FALSE(shown.resetButton().isEnabled());
}

// Opening the naming dialog must first end an edit in another field, so that its value is taken
// over before the dialog gets the keyboard.
TEST_F(AppearancePageTest, NamingEndsOtherTypingFirstAndEscapeCancelsIt)
{
    auto settings = octoSettings();
    settings.savedThemes = {{"A1", "Dusk", [] {
                                 auto theme = ColorTheme::standard();
                                 theme.presetID = "A1";
                                 return theme;
                             }()}};
    auto& shown = showPage(settings);
    // A field elsewhere on the page being typed into.
    auto* field = new QLineEdit;
    shown.previewContent().addWidget(field);
    settleLayout();
    // A widget has the focus only in an active window, and a test window doesn't become active by
    // itself everywhere.
    QApplication::setActiveWindow(window.get());
    field->setFocus();
    QTest::keyClicks(field, "typed");
    ASSERT_TRUE(field->hasFocus());
    int endedEditing = 0;
    // Connected after the typing, so the count covers what opening the menu and the dialog causes.
    QObject::connect(field, &QLineEdit::editingFinished, [&] { ++endedEditing; });

    auto& saved = shown.savedThemes();
    // A right-click (or the menu key) on the swatch opens its menu; Rename is its first item.
    QWidget* swatch = saved.grid().swatches().at(0);
    // The same point is given twice, relative to the swatch and on the screen, since the event
    // carries both.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), swatch->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(swatch, &click);
    QMenu* menu = saved.contextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    menu->actions().at(0)->trigger();
    menu->close();
    // Exactly one: the typing was ended, and not reported a second time by the menu closing or the
    // dialog opening.
    EXPECT_EQ(endedEditing, 1);
    auto* dialog = saved.namingDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameField().text(), QStringLiteral("Dusk"));
    EXPECT_EQ(saved.naming(), (ThemeNaming {ThemeNaming::Kind::rename, "A1"}));
    dialog->nameField().setText(QStringLiteral("Dawn"));
    writeArtifact(*dialog, "appearance-rename-dialog");
    // Sent with a changed name in the field, so the check on "Dusk" below shows that cancelling
    // throws the typed text away.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(saved.naming(), std::nullopt);
    EXPECT_EQ(model->settings().savedThemes[0].name, "Dusk");
}
