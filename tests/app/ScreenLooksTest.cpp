#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app-tests/PanelFixture.h"
#include "app/common/ConfigurationMenu.h"
#include "app/common/DialogLooks.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// The screens' shared looks over the real model, in the light and the dark palette.
struct ScreenLooksTest : PanelTest {
    QWidget window;

    static void choose(ConfigurationMenu& button, const QString& text)
    {
        emit button.menu()->aboutToShow();
        for (QAction* action : button.menu()->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }
};

} // namespace

TEST_F(ScreenLooksTest, ConfigurationDialogsAreWideTextOnlyAndMarkTheDeletionWhileCancelStaysTheDefault)
{
    AppModel& m = startWith(AppModelTest::octoSettings());
    auto* layout = new QVBoxLayout(&window);
    auto* menu = new ConfigurationMenu(m, true);
    layout->addWidget(menu);
    window.show();
    m.saveConfiguration("A configuration with a rather long name for a title");

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setAppearance(window, dark);
        choose(*menu, QStringLiteral("Save as New Configuration\u2026"));
        QDialog* naming = menu->namingDialog();
        ASSERT_NE(naming, nullptr);
        QApplication::processEvents();
        EXPECT_GE(naming->width(), kDialogMinimumWidth);
        EXPECT_EQ(naming->windowTitle(), QStringLiteral("Save Configuration"));
        for (const QPushButton* button : naming->findChildren<QPushButton*>())
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        writeArtifact(*naming, dark ? QStringLiteral("dialog-save-dark") : QStringLiteral("dialog-save-light"));
        naming->reject();
        QApplication::processEvents();

        const auto& saved = m.settings().savedConfigurations.front();
        choose(*menu, QStringLiteral("Delete \u201C%1\u201D\u2026").arg(QString::fromStdString(saved.name)));
        QMessageBox* deletion = menu->deleteDialog();
        ASSERT_NE(deletion, nullptr);
        QApplication::processEvents();
        EXPECT_GE(deletion->width(), kDialogMinimumWidth);
        EXPECT_EQ(deletion->windowTitle(), QStringLiteral("Delete Configuration"));
        QPushButton* remove = nullptr;
        for (QAbstractButton* button : deletion->buttons()) {
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
            if (deletion->buttonRole(button) == QMessageBox::DestructiveRole)
                remove = qobject_cast<QPushButton*>(button);
        }
        ASSERT_NE(remove, nullptr);
        EXPECT_EQ(deletion->buttonRole(deletion->defaultButton()), QMessageBox::RejectRole);
        // The label is red, readable on the button's face, unlike Cancel's.
        const QColor label = remove->palette().color(QPalette::ButtonText);
        EXPECT_GT(label.red(), 2 * label.green()) << label.name().toStdString();
        EXPECT_NE(label, deletion->defaultButton()->palette().color(QPalette::ButtonText));
        writeArtifact(*deletion, dark ? QStringLiteral("dialog-delete-dark") : QStringLiteral("dialog-delete-light"));
        deletion->reject();
        QApplication::processEvents();
    }
}
