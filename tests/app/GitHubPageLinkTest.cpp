/*
 * Checks with real key events that a page link between two buttons takes one Tab stop in each
 * direction, and that its text is selected as soon as the focus arrives.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include "app/common/GitHubPages.h"

using namespace vesk;

namespace {

// A link between two buttons, as the Settings tab and the add-token sheet place them.
struct LinkRow {
    QWidget window;
    QPushButton* before = new QPushButton(QStringLiteral("Before"), &window);
    QLabel* link = makeGitHubPageLink(
        QStringLiteral("A page on GitHub"), QUrl(QStringLiteral("https://github.com/settings/tokens")), &window);
    QPushButton* after = new QPushButton(QStringLiteral("After"), &window);

    LinkRow()
    {
        auto* row = new QHBoxLayout(&window);
        row->addWidget(before);
        row->addWidget(link);
        row->addWidget(after);
        window.show();
        window.activateWindow();
        // Until the window is active, setFocus() does not take effect and focusWidget() does not
        // report the row's widgets.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget* press(QWidget* from, Qt::Key key)
    {
        // Backtab is the key that Shift+Tab produces, so Shift goes with it.
        QTest::keyClick(from, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget();
    }
};

} // namespace

TEST(GitHubPageLink, IsOneStopEachWayAndLetsBacktabPass)
{
    LinkRow row;
    row.before->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(row.press(row.before, Qt::Key_Tab), row.link);
    EXPECT_TRUE(row.link->hasSelectedText()) << "the link is chosen at once, for Return";
    // One press has to leave the label: a second stop inside it would return the link again.
    EXPECT_EQ(row.press(row.link, Qt::Key_Tab), row.after);

    ASSERT_EQ(row.press(row.after, Qt::Key_Backtab), row.link);
    EXPECT_TRUE(row.link->hasSelectedText());
    EXPECT_EQ(row.press(row.link, Qt::Key_Backtab), row.before) << "Backtab was held on the link";
}
