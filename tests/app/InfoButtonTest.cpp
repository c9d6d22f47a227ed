#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app/common/InfoButton.h"
#include "gui-tests/GuiTestSupport.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const QString kLong = QStringLiteral(
    "Without a token, the program reads the contribution calendar on the public profile. That page is not an "
    "official interface, so it can change or break at any time without notice.");

// A window with a text field being edited and an info button beside it.
struct InfoWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    InfoButton* button
        = new InfoButton(QStringLiteral("About <b>this</b>"), QStringList {kLong, QStringLiteral("Second.")}, &window);

    InfoWindow()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(button);
        column->addStretch();
        window.resize(420, 300);
    }

    bool activate()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // A click as the window system delivers it, so that an open popup sees the press first and a press it
    // passes on arrives before the release.
    void clickAt(QWidget& target)
    {
        const QPoint at = target.mapTo(&window, target.rect().center());
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
};

std::vector<QLabel*> paragraphsOf(const InfoPopover& popover)
{
    const QList<QLabel*> labels = popover.findChildren<QLabel*>();
    return {labels.begin(), labels.end()};
}

} // namespace

TEST(InfoButton, OpensBelowItselfWithItsParagraphsAsWrappedPlainTextAndIsNamedByItsTitle)
{
    InfoWindow w;
    ASSERT_TRUE(w.activate());
    EXPECT_EQ(w.button->toolTip(), "About <b>this</b>");
    EXPECT_EQ(w.button->accessibleName(), "About <b>this</b>");
    EXPECT_TRUE(w.button->focusPolicy() & Qt::TabFocus);

    w.clickAt(*w.button);
    ASSERT_TRUE(w.button->isOpen());
    InfoPopover& popover = *w.button->popover();
    EXPECT_EQ(popover.width(), InfoPopover::kWidth);
    const QPoint buttonBottom = w.button->mapToGlobal(QPoint(0, w.button->height()));
    EXPECT_GE(popover.geometry().top(), buttonBottom.y()) << "below the button";
    const auto labels = paragraphsOf(popover);
    ASSERT_EQ(labels.size(), 2U);
    EXPECT_EQ(labels[0]->text(), kLong);
    EXPECT_EQ(labels[1]->text(), "Second.");
    EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
    // The long paragraph takes several lines inside the popover and none is cut off.
    EXPECT_GT(labels[0]->height(), 2 * labels[1]->height());
    EXPECT_LE(labels[0]->geometry().right(), popover.width());
    EXPECT_LE(labels[1]->geometry().bottom(), popover.height());
    writeArtifact(popover, QStringLiteral("info-button-popover"));
}

TEST(InfoButton, EscapeAndAClickOutsideCloseThePopover)
{
    InfoWindow w;
    ASSERT_TRUE(w.activate());
    w.clickAt(*w.button);
    ASSERT_TRUE(w.button->isOpen());
    QTest::keyClick(w.button->popover(), Qt::Key_Escape);
    EXPECT_FALSE(w.button->isOpen());

    w.clickAt(*w.button);
    ASSERT_TRUE(w.button->isOpen());
    w.clickAt(*w.field);
    EXPECT_FALSE(w.button->isOpen());

    // The button opens it again afterwards.
    w.clickAt(*w.button);
    EXPECT_TRUE(w.button->isOpen());
}

TEST(InfoButton, AClickOnTheButtonWhileOpenClosesThePopoverAndDoesNotOpenItAgain)
{
    InfoWindow w;
    ASSERT_TRUE(w.activate());
    w.clickAt(*w.button);
    ASSERT_TRUE(w.button->isOpen());
    // Opened anew by the press passed on to the button, it would close again on the release: count the openings.
    QSignalSpy opened(w.button, &InfoButton::opened);
    w.clickAt(*w.button);
    EXPECT_FALSE(w.button->isOpen());
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.button->isOpen());
    EXPECT_EQ(opened.count(), 0) << "the press that closed it is not passed on to the button";

    // The same with the keyboard: the button toggles.
    w.button->setFocus();
    QTest::keyClick(w.button, Qt::Key_Space);
    ASSERT_TRUE(w.button->isOpen());
    w.button->close();
    EXPECT_FALSE(w.button->isOpen());
}

TEST(InfoButton, EndsTheTextEditingUnderWayBeforeItOpens)
{
    InfoWindow w;
    ASSERT_TRUE(w.activate());
    w.field->setFocus();
    QTest::keyClicks(w.field, "0");
    bool openWhenEnded = true;
    QObject::connect(w.field, &QLineEdit::editingFinished, [&] { openWhenEnded = w.button->isOpen(); });
    QSignalSpy finished(w.field, &QLineEdit::editingFinished);
    w.button->open();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(openWhenEnded) << "the edit ends first, then the popover opens";
    EXPECT_TRUE(w.button->isOpen());
}
