/*
 * Drives two configuration buttons over one shared model, one built to manage configurations and
 * one built to apply them, and checks their item lists, button texts and dialogs. A test calls
 * startMenus() first, since the buttons do not exist before it; opened(), items() and choose()
 * then work a menu without popping it up. Results are read back from the model's settings, where
 * choices in a menu, clicks in its dialogs and direct changes through the model all meet.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app-tests/PanelFixture.h"
#include "app/common/ConfigurationMenu.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// The real menu over the real model in a shown window, the way the dashboard and the panel place it.
struct ConfigurationMenuTest : PanelTest {
    // Being a member of the derived fixture, the window and the buttons in it are destroyed before
    // the members of the base fixture.
    QWidget window;
    // Null until startMenus() has run; from then on the window owns the button, because a layout
    // hands its widgets to the widget it is set on.
    ConfigurationMenu* managing = nullptr;
    // Owned like managing, but built with false, so its menu lists the configurations without the
    // items that save, update, rename or delete.
    ConfigurationMenu* applying = nullptr;

    // The model has to be started first because both buttons are constructed on it. It is returned
    // so that a test can also change it directly and see whether the buttons follow.
    AppModel& startMenus()
    {
        AppModel& m = startWith(AppModelTest::octoSettings());
        auto* layout = new QVBoxLayout(&window);
        managing = new ConfigurationMenu(m, true);
        applying = new ConfigurationMenu(m, false);
        layout->addWidget(managing);
        layout->addWidget(applying);
        window.show();
        return m;
    }

    // The menu as the user opens it.
    static QMenu& opened(ConfigurationMenu& button)
    {
        // QMenu sends this signal just before it appears, so emitting it brings the items up to
        // date. No popup opens, and so none has to be closed again.
        emit button.menu()->aboutToShow();
        return *button.menu();
    }

    // The items' texts as shown ("-" for a separator), with "[x]" for a checked item and "(off)" for a disabled one.
    static std::vector<std::string> items(ConfigurationMenu& button)
    {
        std::vector<std::string> texts;
        for (const QAction* action : opened(button).actions()) {
            // Separators are dealt with before text and state, so they never pick up a mark.
            if (action->isSeparator()) {
                texts.emplace_back("-");
                continue;
            }
            std::string text = action->text().toStdString();
            // The order of the two marks is fixed: an item both checked and disabled would read
            // "Name [x] (off)".
            if (action->isChecked())
                text += " [x]";
            if (!action->isEnabled())
                text += " (off)";
            texts.push_back(text);
        }
        return texts;
    }

    // Reopens the menu and triggers the first item whose text matches exactly, quotation marks and
    // ellipsis included. A missing item marks the test as failed without stopping it, so the lines
    // after the call still run.
    static void choose(ConfigurationMenu& button, const QString& text)
    {
        for (QAction* action : opened(button).actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }

    // The index is not checked, so the list must already be long enough. A value needed after the
    // next change has to be copied, as the renaming and deleting tests do.
    const SavedConfiguration& saved(std::size_t index) const { return model->settings().savedConfigurations[index]; }

    // Writes the whole settings back with one field changed, so the configuration in use stays in
    // use and merely differs from what was saved.
    void setMetric(Metric metric)
    {
        auto settings = model->settings();
        settings.metric = metric;
        model->setSettings(settings);
    }
};

using Items = std::vector<std::string>;

} // namespace

TEST_F(ConfigurationMenuTest, WithoutConfigurationsOnlyTheManagingMenuHasItems)
{
    startMenus();
    for (ConfigurationMenu* button : {managing, applying}) {
        EXPECT_EQ(button->text(), "Configurations");
        EXPECT_EQ(button->accessibleName(), "Configuration: Configurations");
        EXPECT_EQ(button->toolTip(),
            "Saved configurations: metric, repositories, chart, range, average, colors, and "
            "quota");
        EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    }
    // With nothing saved, a disabled hint stands where the names would be listed. It has no
    // counterpart in the applying menu, which stays empty.
    EXPECT_EQ(items(*managing),
        (Items {"Save this dashboard setup by name to switch back to it later. (off)", "-",
            "Save as New Configuration\u2026"}));
    EXPECT_TRUE(items(*applying).empty());
    // The panel's button is borderless and shows its title only; the dashboard's carries the icon.
    EXPECT_EQ(applying->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_TRUE(applying->autoRaise());
    EXPECT_EQ(managing->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_FALSE(managing->icon().isNull());
}

TEST_F(ConfigurationMenuTest, ChoosingTheCheckedConfigurationRestoresItAndKeepsItsMark)
{
    AppModel& m = startMenus();
    // Saving also puts the new configuration into use, which is why its name appears on the button
    // and its item is checked at once.
    m.saveConfiguration("Focus");
    EXPECT_EQ(managing->text(), "Focus");
    // Update is disabled here because the settings still equal what was just saved.
    EXPECT_EQ(items(*managing),
        (Items {"Focus [x]", "-", "Save as New Configuration\u2026", "Update \u201CFocus\u201D (off)",
            "Rename \u201CFocus\u201D\u2026", "Delete \u201CFocus\u201D\u2026"}));

    setMetric(Metric::prsOpened);
    EXPECT_EQ(managing->text(), "Focus (edited)");
    EXPECT_EQ(applying->accessibleName(), "Configuration: Focus (edited)");
    // Index 3 is the update item, after the name, the separator and the save item. It becomes
    // available as soon as the metric differs from the saved one.
    EXPECT_EQ(items(*managing)[3], "Update \u201CFocus\u201D");

    // Chosen again while checked: its values come back, and it stays checked at the next opening, in both places.
    for (ConfigurationMenu* button : {applying, managing}) {
        choose(*button, QStringLiteral("Focus"));
        EXPECT_EQ(m.settings().metric, Metric::contributions);
        EXPECT_EQ(button->text(), "Focus");
        // items() opens the menu again, so this reads the mark after the trigger and a fresh
        // opening, not the state the trigger left behind.
        EXPECT_EQ(items(*button).front(), "Focus [x]");
        // Edits the settings once more, so that the second button also starts from a changed
        // metric and has something to restore.
        setMetric(Metric::prsOpened);
    }
}

// Updating goes the opposite way to choosing: the settings are copied into the saved
// configuration. Afterwards the two agree, so the "(edited)" suffix is gone and the update item is
// disabled again.
TEST_F(ConfigurationMenuTest, UpdatingTakesTheCurrentSetup)
{
    AppModel& m = startMenus();
    m.saveConfiguration("Focus");
    setMetric(Metric::prsMerged);
    choose(*managing, QStringLiteral("Update \u201CFocus\u201D"));
    EXPECT_EQ(saved(0).metric, Metric::prsMerged);
    EXPECT_EQ(saved(0).name, "Focus");
    EXPECT_EQ(managing->text(), "Focus");
    EXPECT_EQ(items(*managing)[3], "Update \u201CFocus\u201D (off)");
}

TEST_F(ConfigurationMenuTest, AConfigurationIDThatNamesNothingMarksNothing)
{
    AppModel& m = startMenus();
    m.saveConfiguration("Focus");
    auto settings = m.settings();
    // An id without a saved configuration behind it counts as none in use: the button falls back
    // to its general title, and the update, rename and delete items, which need a configuration to
    // name, are left out.
    settings.configurationID = "NOT-SAVED";
    m.setSettings(settings);
    EXPECT_EQ(managing->text(), "Configurations");
    EXPECT_EQ(items(*managing), (Items {"Focus", "-", "Save as New Configuration\u2026"}));
    EXPECT_EQ(items(*applying), (Items {"Focus"}));
}

TEST_F(ConfigurationMenuTest, SavingProposesTheNextNumberAndKeepsTheTrimmedName)
{
    AppModel& m = startMenus();
    m.saveConfiguration("One");
    m.saveConfiguration("Two");
    choose(*managing, QStringLiteral("Save as New Configuration\u2026"));
    ConfigurationNamingDialog* dialog = managing->namingDialog();
    // Stops the test here on failure, because everything below dereferences the dialog.
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The second part is empty because saving concerns no existing configuration; renaming puts
    // the configuration's id there.
    EXPECT_EQ(managing->naming(), (ConfigurationMenu::Naming {ConfigurationMenu::Naming::Kind::save, {}}));
    EXPECT_EQ(dialog->windowTitle(), "Save Configuration");
    ASSERT_NE(dialog->messageLabel(), nullptr);
    EXPECT_EQ(
        dialog->messageLabel()->text(), "Saves the metric, repositories, chart, range, average, colors, and quota.");
    // Two saved configurations lead to the number 3; after the next save there are three, and the
    // proposal further down is 4.
    EXPECT_EQ(dialog->nameField().text(), "Configuration 3");
    EXPECT_EQ(dialog->confirmButton().text(), "Save");
    EXPECT_EQ(dialog->cancelButton().text(), "Cancel");
    writeArtifact(*dialog, QStringLiteral("configuration-save"));

    // Blank names cannot be saved: spaces, a tab, an ideographic space.
    dialog->nameField().setText(QStringLiteral(" \t\u3000 "));
    EXPECT_FALSE(dialog->confirmButton().isEnabled());
    // Return in the field must not get round the disabled button, so the count stays at two.
    QTest::keyClick(&dialog->nameField(), Qt::Key_Return);
    EXPECT_EQ(m.settings().savedConfigurations.size(), 2u);

    dialog->nameField().setText(QStringLiteral("  Deep work\u3000"));
    EXPECT_TRUE(dialog->confirmButton().isEnabled());
    QTest::mouseClick(&dialog->confirmButton(), Qt::LeftButton);
    // Fatal on failure, since saved(2) below would otherwise read past the end of the list.
    ASSERT_EQ(m.settings().savedConfigurations.size(), 3u);
    EXPECT_EQ(saved(2).name, "Deep work");
    EXPECT_EQ(m.settings().configurationID, saved(2).id());
    EXPECT_FALSE(managing->naming());
    // The naming state ends with the click, but the dialog may go later, so events are processed
    // until the menu no longer reports one.
    EXPECT_TRUE(processEventsUntil([&] { return managing->namingDialog() == nullptr; }));

    // Escape cancels: nothing is saved.
    choose(*managing, QStringLiteral("Save as New Configuration\u2026"));
    ASSERT_NE(managing->namingDialog(), nullptr);
    EXPECT_EQ(managing->namingDialog()->nameField().text(), "Configuration 4");
    QTest::keyClick(&managing->namingDialog()->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(managing->naming());
    EXPECT_EQ(m.settings().savedConfigurations.size(), 3u);
}

TEST_F(ConfigurationMenuTest, RenamingProposesTheCurrentNameAndChangesOnlyTheName)
{
    AppModel& m = startMenus();
    m.saveConfiguration("Focus");
    // A copy, because the entry in the settings is about to be renamed and the old values are
    // needed for comparison.
    const SavedConfiguration before = saved(0);
    choose(*managing, QStringLiteral("Rename \u201CFocus\u201D\u2026"));
    ConfigurationNamingDialog* dialog = managing->namingDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(managing->naming(), (ConfigurationMenu::Naming {ConfigurationMenu::Naming::Kind::rename, before.id()}));
    EXPECT_EQ(dialog->windowTitle(), "Rename Configuration");
    EXPECT_EQ(dialog->messageLabel(), nullptr);
    EXPECT_EQ(dialog->nameField().text(), "Focus");
    EXPECT_EQ(dialog->confirmButton().text(), "Rename");

    // Confirming the proposed name unchanged is allowed and leaves the configuration equal to the
    // copy.
    QTest::mouseClick(&dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(saved(0), before);

    choose(*managing, QStringLiteral("Rename \u201CFocus\u201D\u2026"));
    managing->namingDialog()->nameField().setText(QStringLiteral("Flow"));
    QTest::mouseClick(&managing->namingDialog()->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(saved(0).name, "Flow");
    // The id survives the new name. The settings refer to the configuration in use by id, so it
    // stays in use and the button shows "Flow".
    EXPECT_EQ(saved(0).id(), before.id());
    EXPECT_EQ(saved(0).metric, before.metric);
    EXPECT_EQ(managing->text(), "Flow");

    // The cancel button dismisses without a change.
    choose(*managing, QStringLiteral("Rename \u201CFlow\u201D\u2026"));
    managing->namingDialog()->nameField().setText(QStringLiteral("Other"));
    QTest::mouseClick(&managing->namingDialog()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(saved(0).name, "Flow");
    EXPECT_FALSE(managing->naming());
}

TEST_F(ConfigurationMenuTest, DeleteRemovesThePresentedConfigurationAndCancelIsTheDefault)
{
    AppModel& m = startMenus();
    m.saveConfiguration("Focus");
    m.saveConfiguration("Review");
    // Saving "Review" put that one into use. Focus has to be applied again, because the delete
    // item names the configuration in use.
    m.applyConfiguration(saved(0).id());
    // Ids are kept as copies because positions shift: once Focus is deleted, index 0 is Review.
    const std::string focus = saved(0).id();
    const std::string review = saved(1).id();

    choose(*managing, QStringLiteral("Delete \u201CFocus\u201D\u2026"));
    QMessageBox* dialog = managing->deleteDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(managing->deleting()->id(), focus);
    EXPECT_EQ(dialog->text(), "Delete \u201CFocus\u201D?");
    EXPECT_EQ(dialog->informativeText(), "The dashboard keeps showing what it shows now.");
    // The button is found by its role, and its text is then checked separately.
    QPushButton* remove = nullptr;
    for (QAbstractButton* button : dialog->buttons()) {
        if (dialog->buttonRole(button) == QMessageBox::DestructiveRole)
            remove = qobject_cast<QPushButton*>(button);
    }
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Delete");
    EXPECT_FALSE(remove->isDefault());
    // An auto-default button becomes the default when it gets the focus, so this has to be off as
    // well to keep Return from deleting.
    EXPECT_FALSE(remove->autoDefault());
    ASSERT_NE(dialog->defaultButton(), nullptr);
    EXPECT_EQ(dialog->buttonRole(dialog->defaultButton()), QMessageBox::RejectRole);
    // Return and Escape therefore lead to the same rejecting button.
    EXPECT_EQ(dialog->escapeButton(), dialog->defaultButton());
    writeArtifact(*dialog, QStringLiteral("configuration-delete"));

    // Another configuration comes into use while the dialog is open: the one presented is still the one deleted.
    m.applyConfiguration(review);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(m.settings().savedConfigurations.size(), 1u);
    EXPECT_EQ(saved(0).id(), review);
    EXPECT_EQ(m.settings().configurationID, review);
    EXPECT_FALSE(managing->deleting());

    // Escape keeps it.
    choose(*managing, QStringLiteral("Delete \u201CReview\u201D\u2026"));
    QTest::keyClick(managing->deleteDialog(), Qt::Key_Escape);
    EXPECT_EQ(m.settings().savedConfigurations.size(), 1u);
    EXPECT_FALSE(managing->deleting());

    // Deleting the one in use leaves the dashboard as it is, with none in use.
    setMetric(Metric::prsMerged);
    const auto shown = m.settings();
    choose(*managing, QStringLiteral("Delete \u201CReview\u201D\u2026"));
    QTest::keyClick(managing->deleteDialog(), Qt::Key_Return); // Enter is Cancel
    EXPECT_EQ(m.settings().savedConfigurations.size(), 1u);
    choose(*managing, QStringLiteral("Delete \u201CReview\u201D\u2026"));
    for (QAbstractButton* button : managing->deleteDialog()->buttons()) {
        if (managing->deleteDialog()->buttonRole(button) == QMessageBox::DestructiveRole)
            QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(m.settings().savedConfigurations.empty());
    EXPECT_FALSE(m.settings().configurationID);
    EXPECT_EQ(m.settings().metric, shown.metric);
    EXPECT_EQ(managing->text(), "Configurations");
}

// Menus read a single ampersand as a mnemonic and a tab as the start of the shortcut column. The
// shown text therefore doubles the ampersand and turns the tab into a space, while the angle
// brackets stay. The accessible name is not drawn as a menu text and keeps the name as saved.
TEST_F(ConfigurationMenuTest, NamesFromDataAreShownAsTheyAre)
{
    AppModel& m = startMenus();
    m.saveConfiguration("R&D\tweekly <b>");
    // Not a mnemonic, not a column, not markup.
    EXPECT_EQ(managing->text(), "R&&D weekly <b>");
    EXPECT_EQ(managing->accessibleName(), "Configuration: R&D\tweekly <b>");
    EXPECT_EQ(items(*applying), (Items {"R&&D weekly <b> [x]"}));
    EXPECT_EQ(plainMenuText(QStringLiteral("a&b")), "a&&b");
}
