/*
 * Checks the main view with its tabs, the segmented picker and the helper that ends text editing,
 * using real widgets and simulated clicks and keys. The view tests store settings first and then
 * call open(), which starts the model and shows a view built on it. A place asked for in Settings
 * is revealed later, from the event loop, so those tests run events until the request is cleared
 * before they look at focus or scrolling. The editing tests first need an active window, because
 * their focus checks depend on it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app-tests/ShellFixture.h"
#include "app/common/TextEditing.h"
#include "app/settings/SettingsView.h"
#include "app/settings/UsernameSection.h"
#include "app/shell/Appearance.h"
#include "app/shell/MainView.h"
#include "app/shell/SectionPicker.h"
#include "app/widgets/WidgetsView.h"
#include "platform/LoginItem.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

using Tab = MainView::Tab;

// The owner of a picker: holds the value, counts the writes and shows each written value.
struct PickerOwner {
    int value = 7; // none of the options
    std::vector<int> writes;
    // The callback captures this, so the owner must stay where it was built; in a copy it would
    // still write to the first object. Declared last, the picker is built after the members its
    // callback uses and destroyed before them.
    SectionPicker<int> picker {{{1, "One"}, {2, "Two"}, {3, "Three"}}, [this](const int& v) {
                                   writes.push_back(v);
                                   value = v;
                                   // A click alone does not move the mark. The owner has to hand
                                   // the value back, as the test with the ignored write shows.
                                   picker.setSelection(value);
                               }};
    PickerOwner() { picker.setSelection(value); }

    std::vector<bool> checked() const
    {
        std::vector<bool> states;
        for (int i = 0; i < picker.count(); ++i)
            states.push_back(picker.segment(i)->isChecked());
        return states;
    }
};

struct MainViewTest : AppModelTest {
    std::unique_ptr<Updater> updater;
    LoginItem loginItem {LoginItem::Location {}};
    std::unique_ptr<MainView> view;

    // The updater needs the model's defaults and the view needs both, which sets this order. To
    // open twice, drop the old view first, since the updater it was given is replaced before the
    // view is.
    MainView& open()
    {
        start();
        updater = quietUpdater(model->defaults());
        view = std::make_unique<MainView>(ScreenServices {*model, *updater, loginItem, {}});
        view->show();
        return *view;
    }

    SettingsView* settingsSection() const { return qobject_cast<SettingsView*>(view->section()); }
};

} // namespace

TEST(SectionPicker, ASelectionOutsideTheOptionsShowsNoSegmentUntilOneIsChosen)
{
    PickerOwner owner;
    EXPECT_EQ(owner.picker.shownIndex(), -1);
    EXPECT_EQ(owner.checked(), (std::vector<bool> {false, false, false}));

    QTest::mouseClick(owner.picker.segment(1), Qt::LeftButton);
    EXPECT_EQ(owner.writes, (std::vector<int> {2}));
    EXPECT_EQ(owner.checked(), (std::vector<bool> {false, true, false}));

    // The shown segment again: the same value is written and it stays the one shown.
    QTest::mouseClick(owner.picker.segment(1), Qt::LeftButton);
    EXPECT_EQ(owner.writes, (std::vector<int> {2, 2}));
    EXPECT_EQ(owner.checked(), (std::vector<bool> {false, true, false}));

    // The owner changes the value itself.
    owner.picker.setSelection(3);
    EXPECT_EQ(owner.checked(), (std::vector<bool> {false, false, true}));
}

// The callback counts and never calls setSelection. The second segment is clicked, one write is
// seen and the first segment stays checked: what shows follows the owner's value and not the
// click.
TEST(SectionPicker, AWriteTheOwnerIgnoresLeavesTheShownSegment)
{
    int writes = 0;
    SectionPicker<int> picker({{1, "One"}, {2, "Two"}}, [&](const int&) { ++writes; });
    picker.setSelection(1);
    QTest::mouseClick(picker.segment(1), Qt::LeftButton);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(picker.segment(0)->isChecked());
    EXPECT_FALSE(picker.segment(1)->isChecked());
}

TEST(SectionPicker, IsNamedForScreenReadersAndKeepsTheRegularSizeWhenCompact)
{
    // This takes no widget and acts on shared state, so the last line of the test puts the
    // comfortable density back. EXPECT goes on after a failure, which lets that line run.
    applyControlDensity(Density::compact);
    PickerOwner owner;
    owner.picker.ensurePolished();
    QPushButton button("Other control");
    button.ensurePolished();
    EXPECT_EQ(owner.picker.accessibleName(), "Section");
    for (int i = 0; i < owner.picker.count(); ++i) {
        EXPECT_EQ(owner.picker.segment(i)->accessibleName(), owner.picker.options()[static_cast<std::size_t>(i)].title);
        EXPECT_EQ(owner.picker.segment(i)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        EXPECT_EQ(owner.picker.segment(i)->font().pixelSize(), kRegularControlPixels);
    }
    // Proves the compact density was in force: an ordinary button did shrink while the segments
    // kept their size.
    EXPECT_EQ(button.font().pixelSize(), kCompactControlPixels);
    applyControlDensity(Density::comfortable);
}

TEST_F(MainViewTest, TheFirstRunRuleSendsOnlyAUserWithNeitherAccountNorTokenToSettings)
{
    struct Case {
        const char* name;
        std::string login;
        bool token;
        Tab expected;
    };
    const Case cases[] = {
        {"nothing saved", "", false, Tab::settings},
        {"a username", "octo", false, Tab::dashboard},
        {"a token whose owner is not known yet", "", true, Tab::dashboard},
    };
    for (const auto& c : cases) {
        // Each round starts from nothing. The view goes before the model it works on, and the
        // emptied defaults keep one case's login out of the next.
        view.reset();
        model.reset();
        defaults->values.clear();
        DashboardSettings settings = octoSettings();
        settings.login = c.login;
        storeSettings(settings);
        if (c.token)
            saveToken("github_pat_11AAAAAAA0firstRun", "Personal");
        open();
        EXPECT_EQ(view->tab(), c.expected) << c.name;
        // Holds as long as Tab's values follow the order of the segments: dashboard 0, widgets 1,
        // settings 2.
        EXPECT_EQ(view->picker().shownIndex(), static_cast<int>(c.expected)) << c.name;
        if (c.expected == Tab::settings) {
            // Typing goes straight into the username field.
            ASSERT_TRUE(processEventsUntil([&] { return view->settingsFocus().value() == std::nullopt; }));
            EXPECT_EQ(view->focusWidget(), &settingsSection()->usernameSection().field()) << c.name;
        }
        // c must stay a reference: its distance from the start of the array numbers the artifacts
        // 0, 1 and 2, which a copy's address could not give.
        writeArtifact(*view, QStringLiteral("main-first-run-%1").arg(static_cast<int>(&c - cases)));
    }
}

TEST_F(MainViewTest, OpenSettingsSwitchesToSettingsAndRevealsThePlaceEachTimeItIsAskedFor)
{
    storeSettings(octoSettings());
    open();
    ASSERT_EQ(view->tab(), Tab::dashboard);

    view->openSettings(SettingsAnchor::token);
    EXPECT_EQ(view->tab(), Tab::settings);
    EXPECT_EQ(view->picker().shownIndex(), 2);
    auto* section = settingsSection();
    ASSERT_NE(section, nullptr);
    // The spy starts after openSettings() and must still catch the first reveal, which therefore
    // may not happen inside that call.
    QSignalSpy revealed(section, &SettingsView::revealed);
    ASSERT_TRUE(processEventsUntil([&] { return revealed.count() == 1; }));
    EXPECT_EQ(revealed.at(0).at(0).value<SettingsAnchor>(), SettingsAnchor::token);
    EXPECT_EQ(view->settingsFocus().value(), std::nullopt) << "cleared once revealed";

    // Again, from within Settings: the same section reveals it once more.
    view->openSettings(SettingsAnchor::token);
    ASSERT_TRUE(processEventsUntil([&] { return revealed.count() == 2; }));
    EXPECT_EQ(settingsSection(), section);

    // Switching with the picker leaves the request alone.
    view->settingsFocus().setValue(SettingsAnchor::appearance);
    // Clicked right after the request is set, with no wait between, so Settings gets no turn to
    // reveal the place and clear it.
    QTest::mouseClick(view->picker().segment(0), Qt::LeftButton);
    EXPECT_EQ(view->tab(), Tab::dashboard);
    EXPECT_EQ(view->settingsFocus().value(), SettingsAnchor::appearance);
}

TEST_F(MainViewTest, EachPlaceAskedForFromAnotherTabOrWithinSettingsComesToTheTopOfTheView)
{
    storeSettings(octoSettings());
    saveToken("github_pat_octo", "Personal", "octo"); // a token: no sheet opens, the form is long
    open();
    const SettingsAnchor anchors[] = {SettingsAnchor::account, SettingsAnchor::token, SettingsAnchor::appearance};
    // Where the place stands in the view once the scroll has ended: at its top, unless the form ends first.
    const auto expectAtTop = [this](SettingsAnchor anchor, const std::string& how) {
        // Looked up on every call, since a return to the dashboard replaces the section.
        SettingsView* section = settingsSection();
        ASSERT_NE(section, nullptr) << how;
        QScrollArea& scroll = section->scrollArea();
        ASSERT_TRUE(processEventsUntil([&] { return view->settingsFocus().value() == std::nullopt; })) << how;
        // A cleared request does not yet mean a still view. none_of is true for an empty list, so
        // a scroll without an animation passes at once.
        ASSERT_TRUE(processEventsUntil([&] {
            const auto slides = section->findChildren<QPropertyAnimation*>();
            return std::none_of(slides.begin(), slides.end(),
                [](const QPropertyAnimation* slide) { return slide->state() == QAbstractAnimation::Running; });
        })) << how
            << ": the slide ends";
        const QScrollBar& bar = *scroll.verticalScrollBar();
        const int top = section->anchorWidget(anchor)->mapTo(scroll.viewport(), QPoint(0, 0)).y();
        // At the end of its range the bar cannot lift a late place any higher, so it may stand
        // lower. Short of the end only 0 will do.
        if (bar.value() < bar.maximum())
            EXPECT_EQ(top, 0) << how << ": scrolled to " << bar.value() << " of " << bar.maximum();
        else
            EXPECT_GE(top, 0) << how;
        EXPECT_GT(bar.value(), 0) << how << ": every place but the first block's lies further down";
    };

    for (const QSize size : {QSize(760, 620), QSize(1000, 700)}) {
        view->resize(size);
        for (const SettingsAnchor anchor : anchors) {
            const std::string how = std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", "
                + std::to_string(static_cast<int>(anchor));
            view->setTab(Tab::dashboard);
            QApplication::processEvents();
            view->openSettings(anchor);
            expectAtTop(anchor, how + " from Activity");
            // Asked again while Settings shows, from another place.
            const SettingsAnchor other
                = anchor == SettingsAnchor::appearance ? SettingsAnchor::token : SettingsAnchor::appearance;
            view->openSettings(other);
            expectAtTop(other, how + " within Settings");
        }
    }
}

TEST_F(MainViewTest, EachTabChangeBuildsTheSectionAnew)
{
    storeSettings(octoSettings());
    open();
    QPointer<QWidget> first = view->section();
    // Choosing the tab on show changes nothing.
    QTest::mouseClick(view->picker().segment(0), Qt::LeftButton);
    EXPECT_EQ(view->section(), first.data());

    QTest::mouseClick(view->picker().segment(1), Qt::LeftButton);
    EXPECT_EQ(view->tab(), Tab::widgets);
    EXPECT_NE(qobject_cast<WidgetsView*>(view->section()), nullptr);
    writeArtifact(*view, QStringLiteral("main-widgets"));
    QTest::mouseClick(view->picker().segment(0), Qt::LeftButton);
    EXPECT_EQ(view->tab(), Tab::dashboard);
    // Deleting the old section may wait for the event loop, hence this turn before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.isNull()) << "the earlier section is gone";
    EXPECT_NE(view->section(), nullptr);
}

TEST_F(MainViewTest, TheSectionNeverGetsSmallerThan640By540)
{
    storeSettings(octoSettings());
    open();
    EXPECT_EQ(view->size(), MainView::kDefaultSize);
    view->resize(200, 150);
    QCoreApplication::processEvents();
    // The limit is measured on the section's parent, since the picker's row makes the whole view
    // taller.
    const QWidget* area = view->section()->parentWidget();
    EXPECT_GE(area->width(), 640);
    EXPECT_GE(area->height(), 540);
    EXPECT_GE(view->minimumSizeHint().width(), 640);
    EXPECT_GT(view->minimumSizeHint().height(), 540) << "the picker's row comes on top";
    EXPECT_EQ(view->windowTitle(), "Veskograph");
}

namespace {

// A field that takes the focus back whenever it loses it, counting the ends of editing it is told of.
class StubbornField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int focusOuts = 0;

protected:
    // The base class ends the edit first. Then the field takes the focus back while its loss is
    // still being handled, so whoever moved the focus finds it here again.
    void focusOutEvent(QFocusEvent* event) override
    {
        ++focusOuts;
        QLineEdit::focusOutEvent(event);
        setFocus();
    }
};

// Add only widgets made with new: the layout makes them children of window, which deletes them.
// window stands before column because the layout is built on it.
struct EditingWindow {
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);

    template <typename W>
    W* add(W* widget)
    {
        column->addWidget(widget);
        return widget;
    }

    // Waits for the platform and returns false if the window does not become active in time. Tests
    // stop then, as focus checks would mean nothing.
    bool activate()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

TEST(EndTextEditing, AFieldBeingEditedGivesTheFocusToItsWindow)
{
    EditingWindow w;
    auto* field = w.add(new QLineEdit);
    w.add(new QPushButton("Next"));
    ASSERT_TRUE(w.activate());
    field->setFocus();
    QTest::keyClicks(field, "12");
    QSignalSpy finished(field, &QLineEdit::editingFinished);

    endTextEditing();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), &w.window) << "the window holds the focus, not nobody";
}

TEST(EndTextEditing, LeavesTheFocusAloneWhenNothingIsBeingTyped)
{
    EditingWindow w;
    w.add(new QLineEdit);
    auto* button = w.add(new QPushButton("Next"));
    ASSERT_TRUE(w.activate());
    button->setFocus();
    endTextEditing();
    EXPECT_TRUE(button->hasFocus());

    // No active window at all.
    w.window.hide();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_NO_FATAL_FAILURE(endTextEditing());
}

TEST(EndTextEditing, AFieldThatTakesTheFocusBackIsToldOnceMoreThatEditingEnded)
{
    EditingWindow w;
    auto* field = w.add(new StubbornField);
    ASSERT_TRUE(w.activate());
    field->setFocus();
    endTextEditing();
    // An ordinary field, as in the first of these tests, ends its edit once. This one takes the
    // focus again after each loss, and the exact 3 also shows that the attempts stop.
    EXPECT_EQ(field->focusOuts, 3) << "the move, the forced end and the second move";
}
