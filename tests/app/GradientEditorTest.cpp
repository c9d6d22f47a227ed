#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app-tests/ScreenFixture.h"
#include "app/appearance/GradientEditor.h"
#include "app/appearance/InlineColorPicker.h"
#include "app/appearance/Popover.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const std::vector<ThemeColor> kColors {ThemeColor::fromHex(0xE0F2FE), ThemeColor::fromHex(0x7DD3FC),
    ThemeColor::fromHex(0x0EA5E9), ThemeColor::fromHex(0x0369A1), ThemeColor::fromHex(0x0C4A6E),
    ThemeColor::fromHex(0x082F49), ThemeColor::fromHex(0x020617), ThemeColor::fromHex(0x000000)};

// The strip's owner, as the colour section is: it keeps the colours, the selection and the open popover, applies
// what the strip reports, records it, and gives the strip the result.
struct StripOwner {
    std::vector<ThemeColor> colors;
    int selection = 0;
    std::optional<int> editing;
    std::vector<std::string> calls;
    std::unique_ptr<QWidget> window;
    GradientEditor* editor = nullptr;

    explicit StripOwner(int count, int width = 420)
        : colors(kColors.begin(), kColors.begin() + count)
        , window(std::make_unique<QWidget>())
    {
        setAppearance(*window, false);
        editor = new GradientEditor({[this] { return editing; },
                                        [this](const std::optional<int>& i) {
                                            editing = i;
                                            calls.push_back(i ? "edit " + std::to_string(*i) : "edit none");
                                            show();
                                        }},
            {[this](int i) {
                 selection = i;
                 calls.push_back("select " + std::to_string(i));
                 show();
             },
                [this](int from, int to) {
                    calls.push_back("move " + std::to_string(from) + " " + std::to_string(to));
                    if (from != to) {
                        const ThemeColor moved = colors[static_cast<std::size_t>(from)];
                        colors.erase(colors.begin() + from);
                        colors.insert(colors.begin() + to, moved);
                        selection = to;
                    }
                    show();
                },
                [this](int i) {
                    return ColorBinding {[this, i] { return colors[static_cast<std::size_t>(i)]; },
                        [this, i](const ThemeColor& c) {
                            colors[static_cast<std::size_t>(i)] = c;
                            show();
                        }};
                },
                [this](int i) {
                    calls.push_back("remove " + std::to_string(i));
                    editing.reset();
                    colors.erase(colors.begin() + i);
                    selection = std::max(i - 1, 0);
                    show();
                }},
            window.get());
        const int height = editor->sizeHint().height();
        window->resize(width, height);
        editor->setGeometry(0, 0, width, height);
        show();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void show() { editor->setGradient(colors, std::clamp(selection, 0, static_cast<int>(colors.size()) - 1)); }

    GradientStop& stop(int i) const { return editor->stop(i); }
    QPoint centreOf(int i) const
    {
        const GradientStop& s = stop(i);
        return s.mapToGlobal(QRectF(s.rect()).center()).toPoint();
    }

    // A press on stop i, moves by `dxs` (each from the press point), and the release at the last one, sent as the
    // desktop would: the positions are the pointer's, wherever the stop has moved meanwhile.
    void drag(int i, std::vector<int> dxs)
    {
        GradientStop& s = stop(i);
        const QPoint start = centreOf(i);
        send(s, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (const int dx : dxs)
            send(s, QEvent::MouseMove, start + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
        send(s, QEvent::MouseButtonRelease, start + QPoint(dxs.empty() ? 0 : dxs.back(), 0), Qt::LeftButton,
            Qt::NoButton);
    }

    static void send(QWidget& to, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, to.mapFromGlobal(QPointF(global)), QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&to, &event);
    }
};

// A click through the window, as the desktop delivers it: an open popover sees the press first, and a press it
// passes on to the window below arrives after the popover has closed, before the release.
void clickInWindow(QWidget& window, QPoint at)
{
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// A press on `stop`, moves by `dxs` and the release at the last, through the window as the desktop delivers them
// (a press there also gives the stop the focus).
void dragInWindow(QWidget& window, const QWidget& stop, std::vector<int> dxs)
{
    const QPoint start = stop.mapTo(&window, stop.rect().center());
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, start);
    for (const int dx : dxs)
        QTest::mouseMove(window.windowHandle(), start + QPoint(dx, 0));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, start + QPoint(dxs.back(), 0));
    QApplication::processEvents();
}

void doAction(QWidget& widget, const QString& action)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(action));
    actions->doAction(action);
}

} // namespace

TEST(GradientEditor, StopsRunUnderTheBarFromEndToEnd)
{
    struct Case {
        int count;
        int width;
        qreal step;
    };
    for (const Case c : {Case {2, 300, 280}, Case {5, 420, 100}, Case {8, 440, 60}}) {
        StripOwner owner(c.count, c.width);
        EXPECT_DOUBLE_EQ(owner.editor->step(), c.step);
        // Stop centres from 10 to W − 10, the bar's span inside its margins.
        const GradientStop& first = owner.stop(0);
        const GradientStop& last = owner.stop(c.count - 1);
        EXPECT_EQ(first.mapTo(owner.window.get(), QRectF(first.rect()).center()).x(), 10);
        EXPECT_NEAR(last.mapTo(owner.window.get(), QRectF(last.rect()).center()).x(), c.width - 10, 1);
    }
}

TEST(GradientEditor, ADragTargetRoundsTheStepsMovedHalfAwayFromZero)
{
    struct Case {
        int index;
        qreal translation;
        int target;
    };
    // Five colours 420 points wide: a step of 100.
    const Case cases[] = {
        {1, 149, 2},
        {1, 150, 3},
        {1, -250, 0}, // far past the start: the first place
        {2, 50, 3},
        {2, -50, 1}, // half a step either way moves one place
        {2, 49.9, 2},
        {2, -49.9, 2}, // just short of half a step: no move
        {3, 1000, 4},
        {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GradientEditor::dragTarget(c.index, c.translation, 100, 5), c.target)
            << c.index << " by " << c.translation;
    EXPECT_EQ(GradientEditor::dragTarget(0, 500, 0, 1), 0) << "one colour: no step, no move";
}

TEST(GradientEditor, ClicksSelectAndOpenAndDragsReorder)
{
    StripOwner owner(5);
    // Less than 3 points is a click: it selects the stop and opens its popover.
    owner.drag(2, {2});
    EXPECT_EQ(owner.calls, (std::vector<std::string> {"select 2", "edit 2"}));
    ASSERT_EQ(owner.editor->popoverStop(), 2);
    EXPECT_EQ(owner.editor->popoverHeading()->text(), "Color 3 of 5");
    EXPECT_EQ(owner.stop(2).diameter(), 20);
    EXPECT_EQ(owner.stop(1).diameter(), 14);
    writeArtifact(*owner.editor->popover(), QStringLiteral("gradient-stop-popover"));

    // A drag closes the popover at its first move and follows the pointer; the stop is drawn large while dragged.
    owner.calls.clear();
    GradientStop& dragged = owner.stop(1);
    const QPoint start = owner.centreOf(1);
    StripOwner::send(dragged, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    StripOwner::send(dragged, QEvent::MouseMove, start + QPoint(60, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(owner.editor->popoverStop(), std::nullopt);
    EXPECT_EQ(owner.editing, std::nullopt);
    EXPECT_EQ(owner.editor->dragged(), 1);
    EXPECT_EQ(owner.editor->dragOffset(), 60);
    EXPECT_EQ(dragged.diameter(), 20);
    EXPECT_EQ(owner.editor->stopX(1), 160);
    writeArtifact(*owner.window, QStringLiteral("gradient-strip-dragging"));
    StripOwner::send(dragged, QEvent::MouseButtonRelease, start + QPoint(150, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(owner.calls, (std::vector<std::string> {"edit none", "select 1", "move 1 3"}));
    EXPECT_EQ(owner.colors[3], kColors[1]);
    EXPECT_EQ(owner.editor->dragged(), std::nullopt);
    EXPECT_EQ(owner.editor->selection(), 3);
    EXPECT_EQ(owner.stop(3).diameter(), 20);

    // Far past the left end: the first place. A drag back to where it started still reports the move.
    owner.calls.clear();
    owner.drag(3, {-40, -900});
    EXPECT_EQ(owner.calls.back(), "move 3 0");
    EXPECT_EQ(owner.colors[0], kColors[1]);
    owner.calls.clear();
    owner.drag(2, {30, 0});
    EXPECT_EQ(owner.calls, (std::vector<std::string> {"edit none", "edit none", "select 2", "move 2 2"}));
    EXPECT_EQ(owner.editor->selection(), 2);
}

TEST(GradientEditor, TheKeyboardFocusGoesWithTheMovedColour)
{
    StripOwner owner(5);
    owner.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner.window.get()));
    // A drag gives the pressed stop the focus; at its end the focus is on the colour's new place, with the selection.
    dragInWindow(*owner.window, owner.stop(1), {60, 150});
    ASSERT_EQ(owner.editor->selection(), 3);
    EXPECT_EQ(QApplication::focusWidget(), &owner.stop(3));
    writeArtifact(*owner.window, QStringLiteral("gradient-strip-focus-after-drag"));
    setAppearance(*owner.window, true);
    writeArtifact(*owner.window, QStringLiteral("gradient-strip-focus-after-drag-dark"));
    setAppearance(*owner.window, false);
    dragInWindow(*owner.window, owner.stop(3), {30, 0});
    EXPECT_EQ(QApplication::focusWidget(), &owner.stop(3)) << "a drag back home keeps the focus";

    // The named moves carry the focus along too, but only from the stop that has it.
    owner.stop(2).setFocus(Qt::TabFocusReason);
    doAction(owner.stop(2), QStringLiteral("Move left"));
    EXPECT_EQ(QApplication::focusWidget(), &owner.stop(1));
    owner.stop(4).setFocus(Qt::TabFocusReason);
    doAction(owner.stop(1), QStringLiteral("Move right"));
    EXPECT_EQ(owner.editor->selection(), 2);
    EXPECT_EQ(QApplication::focusWidget(), &owner.stop(4));
}

TEST(GradientEditor, APressOnTheOpenStopClosesItsPopoverForGood)
{
    StripOwner owner(4);
    QWidget& window = *owner.window;
    const QPoint onStop = owner.stop(1).mapTo(&window, owner.stop(1).rect().center());
    const QPoint onOther = owner.stop(3).mapTo(&window, owner.stop(3).rect().center());
    // A desktop passes a press that closes a popup on to the window below unless the popup keeps it; the
    // offscreen platform never passes it on, so the test asks the popover what it decided as it closed.
    const auto pressThatCloses = [&](QPoint at) {
        std::optional<bool> kept;
        auto* popover = qobject_cast<Popover*>(owner.editor->popover());
        EXPECT_NE(popover, nullptr);
        if (popover == nullptr)
            return kept;
        QObject::connect(popover, &Popover::closed, popover,
            [&kept, popover] { kept = popover->testAttribute(Qt::WA_NoMouseReplay); });
        clickInWindow(window, at);
        return kept;
    };

    clickInWindow(window, onStop);
    ASSERT_EQ(owner.editor->popoverStop(), 1);
    // On the open stop's face the popover keeps the press, so the stop does not open it again.
    EXPECT_EQ(pressThatCloses(onStop), true);
    EXPECT_EQ(owner.editor->popoverStop(), std::nullopt);
    EXPECT_EQ(owner.editing, std::nullopt);

    // On another stop the press goes on, and that stop's click moves the popover there.
    clickInWindow(window, onStop);
    ASSERT_EQ(owner.editor->popoverStop(), 1);
    EXPECT_EQ(pressThatCloses(onOther), false);
    owner.stop(1).press();
    owner.stop(3).press();
    EXPECT_EQ(owner.editor->popoverStop(), 3);
    EXPECT_EQ(owner.editing, 3);
}

TEST(GradientEditor, DismissingAStalePopoverLeavesTheNewerOneOpen)
{
    StripOwner owner(4);
    owner.stop(0).press();
    QWidget* first = owner.editor->popover();
    ASSERT_NE(first, nullptr);
    // The owner's state moves on to stop 2 without the strip's help; then stop 0's popover goes away.
    owner.editing = 2;
    first->close();
    EXPECT_EQ(owner.editing, 2);
    owner.show();
    EXPECT_EQ(owner.editor->popoverStop(), 2);
    // Escape closes the open one, and with it the owner's editing.
    QTest::keyClick(owner.editor->popover(), Qt::Key_Escape);
    EXPECT_EQ(owner.editing, std::nullopt);
}

TEST(GradientEditor, ThePopoverRecoloursAndRemovesItsStopDownToTwoColours)
{
    StripOwner owner(3);
    owner.stop(1).press();
    InlineColorPicker* picker = owner.editor->popoverPicker();
    ASSERT_NE(picker, nullptr);
    picker->hexField().setText(QStringLiteral("#FF0000"));
    QTest::keyClick(&picker->hexField(), Qt::Key_Return);
    EXPECT_EQ(owner.colors[1], ThemeColor::fromHex(0xFF0000));
    EXPECT_EQ(owner.stop(1).toolTip(), "#FF0000. Click to change, drag to reorder.");

    QPushButton* remove = owner.editor->removeButton();
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), "Remove this color from the gradient");
    remove->click();
    EXPECT_EQ(owner.calls.back(), "remove 1");
    EXPECT_EQ(owner.colors.size(), 2U);
    EXPECT_EQ(owner.editor->popoverStop(), std::nullopt);

    // The last stop's own popover removes it: the stop and its popover go once the click is over.
    owner.colors.push_back(kColors[4]);
    owner.show();
    owner.stop(2).press();
    ASSERT_NE(owner.editor->removeButton(), nullptr);
    QPointer<GradientStop> last = &owner.stop(2);
    owner.editor->removeButton()->click();
    EXPECT_EQ(owner.colors.size(), 2U);
    EXPECT_EQ(owner.editor->popoverStop(), std::nullopt);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());

    owner.stop(0).press();
    remove = owner.editor->removeButton();
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), "A gradient needs at least 2 colors");
    EXPECT_EQ(owner.editor->popoverHeading()->text(), "Color 1 of 2");
}

TEST(GradientEditor, ScreenReadersNameEachStopAndMoveItByNamedActions)
{
    StripOwner owner(3);
    owner.selection = 1;
    owner.show();
    QAccessibleInterface* stop = QAccessible::queryAccessibleInterface(&owner.stop(1));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->role(), QAccessible::Button);
    EXPECT_EQ(stop->text(QAccessible::Name), "Color 2 of 3, #7DD3FC");
    EXPECT_TRUE(stop->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&owner.stop(0))->state().selected);

    struct Case {
        int stop;
        const char* action;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases {
        {0, "Move left", {}}, // the first stop cannot go further left
        {2, "Move right", {}}, // nor the last further right
        {1, "Move left", {"move 1 0"}},
        {0, "Move right", {"move 0 1"}},
    };
    for (const auto& c : cases) {
        owner.calls.clear();
        doAction(owner.stop(c.stop), QString::fromUtf8(c.action));
        EXPECT_EQ(owner.calls, c.calls) << c.stop << ' ' << c.action;
    }
    owner.calls.clear();
    doAction(owner.stop(2), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(owner.calls, (std::vector<std::string> {"select 2", "edit 2"}));
}
