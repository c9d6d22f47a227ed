/*
 * Drives the repository picker, the time-zone picker and the daily target field with mouse and key
 * events and checks what they show and report. Shown puts a control into an active window beside a
 * second field, because focus and popups depend on activation. The repository picker only asks for
 * a selection and waits for setState to bring it back, while the time-zone picker takes over a
 * choice itself and reports it. The target field reports numbers while they are typed and tidies
 * its text when editing ends. Several tests also write pictures of the popups as artifacts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "app-tests/ScreenFixture.h"
#include "app/common/ControlPopup.h"
#include "app/common/Divider.h"
#include "app/common/TextLabels.h"
#include "app/settings/DailyTargetField.h"
#include "app/settings/PickerFace.h"
#include "app/settings/RepositoryPicker.h"
#include "app/settings/TimeZonePicker.h"
#include "app/shell/Appearance.h"
#include "model/TimeZone.h"
#include "support/TempDir.h"
#include "support/TestValues.h"
#include "views/ViewContext.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// A control alone in a light window that is active, as the settings window would be.
template <typename Control>
struct Shown {
    QWidget window;
    // The layout makes both this and the neighbour children of the window, which deletes them;
    // they must not be deleted here as well.
    Control* control;
    QLineEdit* neighbour = new QLineEdit; // another field of the window

    template <typename... Args>
    explicit Shown(Args&&... args)
        : control(new Control(std::forward<Args>(args)...))
    {
        setAppearance(window, false);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        // Placed after the control, so Backtab from here leads back to the control.
        layout->addWidget(neighbour);
        layout->addStretch(1);
        window.resize(460, 200);
        window.show();
        window.activateWindow();
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor. A window that never becomes active is reported, but the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

std::vector<RepositoryChoice> repositories(std::initializer_list<std::pair<const char*, int>> list)
{
    std::vector<RepositoryChoice> choices;
    for (const auto& [name, count] : list)
        choices.push_back({name, count});
    return choices;
}

// Reads the accessible names because they hold the full repository name, whereas the label in a
// row may be cut to fit.
std::vector<std::string> texts(const std::vector<QCheckBox*>& rows)
{
    std::vector<std::string> names;
    for (const QCheckBox* box : rows)
        names.push_back(box->accessibleName().toStdString());
    return names;
}

// A key that gives the character, which need not be on the keyboard's ASCII keys.
void type(QWidget& widget, QChar character)
{
    // The character travels only in the event's text, with no key code to go by. sendEvent
    // delivers before it returns, so an event on the stack is enough.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QApplication::sendEvent(&widget, &release);
}

void clickFace(QPushButton& face)
{
    QTest::mouseClick(&face, Qt::LeftButton, {}, face.rect().center());
}

} // namespace

// No setState call comes first, so this is the state a new picker starts in. With no repositories
// to choose from there is nothing to narrow down to, which is why the ticked box is disabled and a
// note stands in for the list.
TEST(RepositoryPicker, WithNothingSyncedAllIsTickedAndCannotBeUnticked)
{
    Shown<RepositoryPicker> shown;
    RepositoryPicker& picker = *shown.control;
    EXPECT_EQ(picker.face().summary(), "All repositories");
    clickFace(picker.face());
    ASSERT_TRUE(picker.isOpen());
    EXPECT_TRUE(picker.allRepositories().isChecked());
    EXPECT_FALSE(picker.allRepositories().isEnabled());
    EXPECT_TRUE(picker.searchField().isHidden());
    EXPECT_FALSE(picker.emptyNote().isHidden());
    EXPECT_TRUE(picker.list().isHidden());
    writeArtifact(picker.popup(), QStringLiteral("settings-repositories-none"));
}

TEST(RepositoryPicker, ClicksAskTheFilterAndTheBoxesShowTheSelectionThatComesBack)
{
    Shown<RepositoryPicker> shown;
    RepositoryPicker& picker = *shown.control;
    std::vector<std::vector<std::string>> asked;
    QObject::connect(&picker, &RepositoryPicker::selectionChosen,
        [&](const std::vector<std::string>& selection) { asked.push_back(selection); });
    const auto choices = repositories({{"x/app", 4}, {"y/app", 2}, {"z/lib", 1}});
    // An empty selection stands for all repositories, so the three rows start ticked.
    picker.setState({}, choices);
    clickFace(picker.face());
    ASSERT_EQ(picker.rows().size(), 3u);
    EXPECT_EQ(texts(picker.rows()), (std::vector<std::string> {"x/app", "y/app", "z/lib"}));
    // The count is worded, with the singular for exactly one.
    EXPECT_EQ(picker.rows()[2]->accessibleDescription(), "1 PR");
    EXPECT_EQ(picker.rows()[0]->accessibleDescription(), "4 PRs");

    // From all, unticking x keeps the others; nothing changes until the selection comes back.
    QTest::mouseClick(picker.rows()[0], Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back(), (std::vector<std::string> {"y/app", "z/lib"}));
    EXPECT_TRUE(picker.rows()[0]->isChecked());
    picker.setState(asked.back(), choices);
    EXPECT_FALSE(picker.rows()[0]->isChecked());
    EXPECT_EQ(picker.face().summary(), "2 repositories");
    EXPECT_TRUE(picker.allRepositories().isEnabled());

    // The last included one cannot be unticked; ticking the last missing one goes back to all.
    picker.setState({"z/lib"}, choices);
    EXPECT_EQ(picker.face().summary(), "z/lib");
    EXPECT_FALSE(picker.rows()[2]->isEnabled());
    EXPECT_EQ(picker.rows()[2]->parentWidget()->toolTip(), "At least one repository stays selected.");
    EXPECT_TRUE(picker.rows()[0]->parentWidget()->toolTip().isEmpty());
    // With x and z included, ticking y completes the set of three. The picker then asks for the
    // empty selection, not for a list of three names, so repositories synced later are included
    // too.
    picker.setState({"x/app", "z/lib"}, choices);
    QTest::mouseClick(picker.rows()[1], Qt::LeftButton);
    EXPECT_TRUE(asked.back().empty());
    writeArtifact(picker.popup(), QStringLiteral("settings-repositories-some"));

    // "All repositories" asks for the empty selection.
    QTest::mouseClick(&picker.allRepositories(), Qt::LeftButton);
    EXPECT_TRUE(asked.back().empty());
}

TEST(RepositoryPicker, TheSearchShowsWithMoreThanEightChoicesAndOnlyThenFilters)
{
    Shown<RepositoryPicker> shown;
    RepositoryPicker& picker = *shown.control;
    // Nine is the smallest number of choices that brings up the search field.
    auto nine = repositories({{"octo/App", 9}, {"octo/web", 8}, {"octo/happy", 7}, {"a/b", 6}, {"c/d", 5}, {"e/f", 4},
        {"g/h", 3}, {"i/j", 2}, {"k/l", 1}});
    picker.setState({}, nine);
    clickFace(picker.face());
    ASSERT_FALSE(picker.searchField().isHidden());
    // The leading space is ignored and so is case: "app" is found in octo/App and in octo/happy,
    // but not in octo/web.
    QTest::keyClicks(&picker.searchField(), QStringLiteral(" app\t"));
    EXPECT_EQ(texts(picker.rows()), (std::vector<std::string> {"octo/App", "octo/happy"}));
    EXPECT_GE(picker.list().height(), 2 * picker.rows()[0]->height()); // the new lines are counted at once
    writeArtifact(picker.popup(), QStringLiteral("settings-repositories-search"));
    picker.searchField().setText(QStringLiteral("nothing"));
    EXPECT_TRUE(picker.rows().empty());

    // Down to eight, the field is gone and its text no longer hides anything.
    nine.pop_back();
    picker.setState({}, nine);
    EXPECT_TRUE(picker.searchField().isHidden());
    EXPECT_EQ(picker.rows().size(), 8u);

    // By now the vector holds eight choices. Two spaces trim to an empty search, which lets all
    // eight through. The second call still filters at eight, so the limit for searching is kept by
    // the picker and not by listed().
    EXPECT_EQ(RepositoryPicker::listed(nine, QStringLiteral("  ")).size(), 8u);
    EXPECT_TRUE(RepositoryPicker::listed(nine, QStringLiteral("\napp")).empty()); // line breaks are not trimmed
}

TEST(RepositoryPicker, LongNamesAreCutInTheMiddle)
{
    Shown<RepositoryPicker> shown;
    RepositoryPicker& picker = *shown.control;
    const std::string name = "an-organisation-with-a-long-name/a-repository-with-an-even-longer-name";
    picker.setState({}, {{name, 3}, {"b/c", 1}});
    clickFace(picker.face());
    std::vector<ElidedLabel*> labels;
    // The box's parent is the row, which holds the labels. The cast picks out the one that can
    // shorten its text, and there must be exactly one.
    for (QLabel* label : picker.rows()[0]->parentWidget()->findChildren<QLabel*>()) {
        if (auto* elided = dynamic_cast<ElidedLabel*>(label))
            labels.push_back(elided);
    }
    ASSERT_EQ(labels.size(), 1u);
    // The cut text keeps the start of the owner and the end of the repository name, the parts that
    // tell long names apart.
    const QString shownText = labels[0]->text();
    EXPECT_TRUE(labels[0]->isElided());
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("an-org"))) << shownText.toStdString();
    EXPECT_TRUE(shownText.endsWith(QStringLiteral("name"))) << shownText.toStdString();
    // Plain text keeps a name with markup characters from being rendered as rich text.
    EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
}

TEST(Pickers, AClickOnAnOpenPickersFaceClosesItForGood)
{
    Shown<RepositoryPicker> repositories;
    Shown<TimeZonePicker> zones;
    for (PickerFace* face : {&repositories.control->face(), &zones.control->face()}) {
        // The popup is a window of its own but still a child object of its face, so it can be
        // found from there.
        QWidget* popup = face->findChild<ControlPopup*>();
        ASSERT_NE(popup, nullptr);
        // The second window was shown last and took the activation, so the window of the face
        // under test is brought to the front first.
        face->window()->activateWindow();
        clickFace(*face);
        ASSERT_TRUE(popup->isVisible());
        // As a desktop delivers it, through the window: the popup sees the press first, and the release comes
        // after the press was handled. (Offscreen grabs nothing, so Qt never replays a press here; on a desktop
        // the popup refuses the replay for a press on its own control.)
        QWindow* window = face->window()->windowHandle();
        // The events go to the native window, so the centre of the face is converted to window
        // coordinates.
        const QPoint at = face->mapTo(face->window(), face->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        EXPECT_FALSE(popup->isVisible());
        // Escape closes it too.
        clickFace(*face);
        ASSERT_TRUE(popup->isVisible());
        QWidget* focused = QApplication::focusWidget(); // the time-zone search field, for one
        // A real key press goes to the widget with the focus. If that is inside the popup it gets
        // Escape, otherwise the popup gets it directly.
        QTest::keyClick(focused != nullptr && popup->isAncestorOf(focused) ? focused : popup, Qt::Key_Escape);
        EXPECT_FALSE(popup->isVisible());
    }
}

// The program sets its palette on the application, so it reaches the popups, windows of their own, as well.
TEST(Pickers, ThePopupsFollowTheApplicationsAppearanceWithASeparatorColouredDivider)
{
    // The application palette is shared by all tests of the process. The destructor puts it back
    // even when an ASSERT leaves the test early, and since this object is declared before the
    // pickers, that happens after their windows are gone.
    struct KeepsPalette {
        QPalette before = QApplication::palette();
        ~KeepsPalette() { QApplication::setPalette(before); }
    } keeps;
    Shown<RepositoryPicker> repositories;
    Shown<TimeZonePicker> zones;
    const std::vector<std::pair<PickerFace*, QString>> pickers {
        {&repositories.control->face(), QStringLiteral("settings-repositories-divider")},
        {&zones.control->face(), QStringLiteral("settings-timezone-divider")}};
    for (const bool dark : {false, true}) {
        const QPalette palette = veskPalette(dark, VeskTheme::standard());
        QApplication::setPalette(palette);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const auto& [face, artifact] : pickers) {
            // An empty palette sets no colours of its own, so the window falls back on the
            // application's instead of keeping the light look that Shown gave it.
            face->window()->setPalette(QPalette()); // the window's own as well
            face->window()->activateWindow();
            clickFace(*face);
            auto* popup = face->findChild<ControlPopup*>();
            ASSERT_TRUE(popup != nullptr && popup->isVisible());
            auto* divider = popup->findChild<Divider*>();
            ASSERT_NE(divider, nullptr);
            for (const int ratio : {1, 2}) {
                const QImage image = renderWidget(*popup, ratio);
                // The first arg call fills %1 and %2 together and the second fills %3, giving for
                // example settings-timezone-divider-dark-x2.
                writeArtifact(image, QStringLiteral("%1-%2-x%3").arg(artifact, look).arg(ratio));
                // The divider's position is taken in the popup's logical coordinates, the same for
                // both ratios. Adding 0.5 samples the middle of a logical pixel, which stays
                // inside the line when it is two device pixels tall.
                const QPoint middle = divider->mapTo(popup, QPoint(divider->width() / 2, 0));
                const std::string where
                    = artifact.toStdString() + " " + look.toStdString() + " x" + std::to_string(ratio);
                // One line, one pixel tall, on the popup's own window colour.
                EXPECT_TRUE(near(pixelAt(image, middle.x() + 0.5, middle.y() + 0.5), SystemColors::of(dark).separator))
                    << where;
                // The rows directly above and below must already show the background; a thicker or
                // blurred line would fail here.
                for (const int beside : {-1, 1})
                    EXPECT_TRUE(near(
                        pixelAt(image, middle.x() + 0.5, middle.y() + beside + 0.5), palette.color(QPalette::Window)))
                        << where;
            }
            // Hidden before the next colour scheme, because a click on the face of an open picker
            // would close it instead of opening it.
            popup->hide();
        }
    }
}

TEST(Pickers, OpeningAPickerEndsTheEditOfAnotherField)
{
    Shown<DailyTargetField> shown;
    auto* picker = new RepositoryPicker;
    shown.window.layout()->addWidget(picker);
    DailyTargetField& field = *shown.control;
    // The typed 007 reads as this same value, so the change back to "7" at the end comes from the
    // edit ending and not from a new number.
    field.setValue(7);
    QTest::mouseClick(&field, Qt::LeftButton);
    ASSERT_TRUE(field.hasFocus());
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("007"));
    EXPECT_EQ(field.text(), "007");
    // Opening the picker must take the focus away; otherwise the field would stay in its editing
    // state behind the popup.
    clickFace(picker->face());
    EXPECT_FALSE(field.hasFocus());
    EXPECT_EQ(field.text(), "7");
}

TEST(DailyTargetField, OnlyTheFirstThreeAsciiDigitsOfAnEditStay)
{
    struct Case {
        QString start;
        int cursor; // where the typing begins; -1: all of it selected
        QString typed; // keys, or pasted when it starts with "paste:"
        QString text; // shown while editing
        std::int64_t value; // reported, or the start when nothing is
        QString ended; // shown once editing ended
    };
    // The rule is applied to the whole text after an edit, not only to what was added. Pasting
    // 1a2b3c4 in front of 12 gives the digits 123412, of which 123 stays. Typing 4 before 123
    // gives 4123 and so 412, while a 4 after 123 is dropped. A lone 0 is shown while typing but
    // counts as 1, the smallest target. An emptied field keeps the value 12 and shows it again
    // afterwards.
    const std::vector<Case> cases {
        {"12", 2, "x", "12", 12, "12"},
        {"12", 0, "paste:1a2b3c4", "123", 123, "123"},
        {"123", 3, "4", "123", 123, "123"},
        {"123", 0, "4", "412", 412, "412"},
        {"", 0, "0", "0", 1, "1"},
        {"", 0, "007", "007", 7, "7"},
        {"12", 2, QString::fromUtf8("\u0661\u0662\uFF13"), "12", 12, "12"}, // Arabic-Indic, full-width
        {"12", -1, "\b", "", 12, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A new window and field for each case, so no focus, text or value carries over.
        Shown<DailyTargetField> shown;
        DailyTargetField& field = *shown.control;
        std::vector<std::int64_t> reported;
        QObject::connect(&field, &DailyTargetField::valueTyped, [&](std::int64_t v) { reported.push_back(v); });
        field.setValue(12);
        QTest::mouseClick(&field, Qt::LeftButton);
        ASSERT_TRUE(field.hasFocus());
        field.setText(c.start);
        if (c.cursor < 0)
            field.selectAll();
        else
            field.setCursorPosition(c.cursor);
        if (c.typed.startsWith(QStringLiteral("paste:"))) {
            // Skips the six characters of "paste:", leaving what goes on the clipboard. The paste
            // then goes through the field's own Ctrl+V handling.
            QGuiApplication::clipboard()->setText(c.typed.mid(6));
            QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        } else {
            for (const QChar key : c.typed) {
                if (key == QLatin1Char('\b'))
                    QTest::keyClick(&field, Qt::Key_Backspace);
                else
                    type(field, key);
            }
        }
        EXPECT_EQ(field.text(), c.text);
        EXPECT_EQ(field.value(), c.value);
        // The field's value was set to 12 above, so a report is expected exactly in the cases that
        // end with another value.
        EXPECT_EQ(reported.empty(), c.value == 12);
        // Moving the focus away ends the edit, and only then is the text rewritten: 007 becomes 7
        // and an empty field shows its value again.
        shown.neighbour->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(field.text(), c.ended);
    }
}

TEST(DailyTargetField, AValueFromElsewhereShowsUnlessTheTextAlreadyReadsAsItOrIsEmpty)
{
    Shown<DailyTargetField> shown;
    DailyTargetField& field = *shown.control;
    field.setValue(5);
    EXPECT_EQ(field.text(), "5");
    QTest::mouseClick(&field, Qt::LeftButton);
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("05"));
    // The text 05 already reads as 5, so it is left alone. Rewriting it would change the text
    // under the user's hands whenever a typed value came back from the model.
    field.setValue(5);
    EXPECT_EQ(field.text(), "05");
    field.setValue(9); // during editing too
    EXPECT_EQ(field.text(), "9");
    field.clear();
    // An emptied field stays empty while it is edited, although its value is now 4. Return ends
    // the edit and brings that value into view.
    field.setValue(4);
    EXPECT_EQ(field.text(), "");
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.text(), "4");
}

TEST(DailyTargetField, TakesTheFocusFromAClickOrTabButNotFromTheWindowComingToTheFront)
{
    Shown<DailyTargetField> shown; // the field comes first in its window
    DailyTargetField& field = *shown.control;
    // Qt gives the focus to the first field of the Tab chain when a window without a focused
    // widget becomes active. This field must not accept it that way, or opening the window would
    // start an edit.
    EXPECT_FALSE(field.hasFocus());
    EXPECT_EQ(field.accessibleName(), "Daily target");

    QTest::mouseClick(&field, Qt::LeftButton);
    EXPECT_TRUE(field.hasFocus());
    // Editing when the window went behind another: coming back keeps the insertion point.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    shown.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    EXPECT_TRUE(field.hasFocus());

    shown.neighbour->setFocus(Qt::MouseFocusReason);
    // Shift+Tab arrives as the key Backtab with the Shift modifier, so both are sent.
    QTest::keyClick(shown.neighbour, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(field.hasFocus());
    writeArtifact(shown.window, QStringLiteral("settings-target-editing"));
}

TEST(TimeZonePicker, OpensCentredOnTheChoiceWithAnEmptySearchAndThisComputersZone)
{
    // The expectations about Berlin below hold only if the test process runs in this time zone, so
    // a wrong environment stops the test here.
    ASSERT_EQ(TimeZone::current().identifier(), "Europe/Berlin");
    // A winter's day, on which Berlin is an hour ahead whatever the date the test runs on.
    Shown<TimeZonePicker> shown([] { return at("2025-01-15T12:00:00Z"); });
    TimeZonePicker& picker = *shown.control;
    std::vector<std::string> chosen;
    QObject::connect(&picker, &TimeZonePicker::chosen, [&](const std::string& id) { chosen.push_back(id); });
    picker.setSelection("Asia/Kolkata");
    EXPECT_EQ(picker.face().summary(), QString::fromUtf8("Kolkata \u00B7 GMT+5:30"));
    EXPECT_EQ(picker.face().toolTip(), "Asia/Kolkata");
    EXPECT_EQ(picker.face().accessibleName(), "Timezone");
    EXPECT_EQ(picker.face().accessibleDescription(), "Kolkata, GMT+5:30");

    clickFace(picker.face());
    ASSERT_TRUE(picker.isOpen());
    EXPECT_TRUE(picker.searchField().hasFocus());
    EXPECT_GT(picker.rows().rowCount(), 300);
    const auto row = picker.rows().rowOf("Asia/Kolkata");
    ASSERT_TRUE(row);
    const QRect shownAt = picker.list().visualRect(picker.rows().index(*row));
    // The scroll position cannot always put a row exactly in the middle, so a distance of up to
    // one row height is accepted.
    EXPECT_NEAR(shownAt.center().y(), picker.list().viewport()->height() / 2, shownAt.height());
    EXPECT_TRUE(picker.list().selectionModel()->isSelected(picker.rows().index(*row)));
    EXPECT_EQ(picker.rows().index(*row).data(Qt::AccessibleTextRole).toString(),
        QString::fromUtf8("Kolkata, Asia, GMT+5:30"));
    EXPECT_FALSE(picker.computerZone().isHidden());
    EXPECT_EQ(picker.computerZone().text(), QString::fromUtf8("Use This Computer's Timezone (Berlin \u00B7 GMT+1)"));
    writeArtifact(picker.popup(), QStringLiteral("settings-timezone-open"));

    // The handler above only records the identifier and nobody calls setSelection. The picker
    // therefore takes over the choice by itself, which is what hides the entry at the next
    // opening.
    QTest::mouseClick(&picker.computerZone(), Qt::LeftButton);
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(chosen, std::vector<std::string> {"Europe/Berlin"});
    // The computer's zone chosen: no entry for it.
    clickFace(picker.face());
    EXPECT_TRUE(picker.computerZone().isHidden());
}

TEST(TimeZonePicker, TheSearchFiltersAndReturnChoosesTheFirstMatch)
{
    Shown<TimeZonePicker> shown;
    TimeZonePicker& picker = *shown.control;
    std::vector<std::string> chosen;
    QObject::connect(&picker, &TimeZonePicker::chosen, [&](const std::string& id) { chosen.push_back(id); });
    picker.setSelection("Europe/Berlin");
    clickFace(picker.face());
    // Reads the rows after filtering, in the order shown, so it has to be called again after each
    // change of the search text.
    const auto listed = [&] {
        std::vector<std::string> ids;
        for (int row = 0; row < picker.rows().rowCount(); ++row)
            ids.push_back(picker.rows().choiceAt(row).id);
        return ids;
    };
    // The search also looks at the offsets, so "+7" finds zones by their distance from GMT.
    QTest::keyClicks(&picker.searchField(), QStringLiteral("+7"));
    ASSERT_FALSE(listed().empty());
    for (int row = 0; row < picker.rows().rowCount(); ++row)
        EXPECT_NE(picker.rows().choiceAt(row).offset.find("+7"), std::string::npos);
    // UTC and GMT are interchangeable as search words: both must give the same rows in the same
    // order.
    picker.searchField().setText(QStringLiteral("utc"));
    const auto utc = listed();
    picker.searchField().setText(QStringLiteral("gmt"));
    EXPECT_EQ(listed(), utc);
    // Found without regard to case, with the space matching the underscore and the plain letters
    // matching the identifier.
    picker.searchField().setText(QStringLiteral("sao paulo"));
    EXPECT_EQ(listed(), std::vector<std::string> {"America/Sao_Paulo"});

    // The tags make sure that what the user typed is shown back literally and not taken as markup.
    picker.searchField().setText(QStringLiteral("Atlantis <b>"));
    EXPECT_EQ(picker.rows().rowCount(), 0);
    EXPECT_FALSE(picker.noMatch().isHidden());
    EXPECT_TRUE(picker.list().isHidden());
    EXPECT_EQ(picker.noMatch().text(), QString::fromUtf8("No timezone matches \u201CAtlantis <b>\u201D."));
    EXPECT_EQ(picker.noMatch().textFormat(), Qt::PlainText);
    writeArtifact(picker.popup(), QStringLiteral("settings-timezone-no-match"));
    // Without a match Return has nothing to choose, so the popup stays open and no signal is sent.
    QTest::keyClick(&picker.searchField(), Qt::Key_Return);
    EXPECT_TRUE(picker.isOpen());
    EXPECT_TRUE(chosen.empty());

    picker.searchField().setText(QStringLiteral("america"));
    // Read from the list instead of written down, because the first match depends on the sort
    // order and the installed zones.
    const std::string first = picker.rows().choiceAt(0).id;
    QTest::keyClick(&picker.searchField(), Qt::Key_Return);
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(chosen, std::vector<std::string> {first});
    EXPECT_EQ(picker.searchField().text(), "america"); // kept until the next opening

    picker.setSelection(first);
    clickFace(picker.face());
    EXPECT_TRUE(picker.searchField().text().isEmpty());
    // choices() is the full list, so equal counts show that opening again dropped the "america"
    // filter.
    EXPECT_EQ(picker.rows().rowCount(), static_cast<int>(picker.rows().choices().size()));
}

TEST(TimeZonePicker, AZoneTheSystemDoesNotKnowShowsItsIdentifierAndNoCheckmark)
{
    Shown<TimeZonePicker> shown;
    TimeZonePicker& picker = *shown.control;
    // No offset can be worked out for an unknown zone, so the face falls back to the bare
    // identifier. The stored name is kept and not replaced by a known zone.
    picker.setSelection("Mars/Olympus_Mons");
    EXPECT_EQ(picker.face().summary(), "Mars/Olympus_Mons");
    EXPECT_EQ(picker.face().accessibleDescription(), "Mars/Olympus_Mons");
    clickFace(picker.face());
    for (int row = 0; row < picker.rows().rowCount(); ++row)
        ASSERT_FALSE(picker.rows().index(row).data(TimeZoneListModel::ChosenRole).toBool());
    EXPECT_FALSE(picker.list().selectionModel()->hasSelection());
    // A zone without region: an empty region between the separators.
    const auto utc = picker.rows().rowOf("UTC");
    ASSERT_TRUE(utc);
    // The parts are name, region and offset, and an offset of zero reads as plain GMT without a
    // number.
    EXPECT_EQ(picker.rows().index(*utc).data(Qt::AccessibleTextRole).toString(), "UTC, , GMT");
}

// A computer whose zone link leads to Etc/UTC, a name the tzdata links to the listed UTC.
TEST(TimeZonePicker, AComputerZoneLinkedToEtcUtcIsTheUtcRowAndKeepsItsName)
{
    const TempDir folder;
    // Declared before the picker because the lambda given to it captures this string by reference
    // and may be called as long as the picker lives.
    const std::string link = (folder.path() / "localtime").string();
    std::filesystem::create_symlink("/usr/share/zoneinfo/Etc/UTC", link);
    // Stops here if the link cannot be resolved, for instance without this zoneinfo file; value()
    // in the lambda below would throw in that case.
    ASSERT_EQ(TimeZone::linkedBy(link).value_or(TimeZone::utc()).identifier(), "Etc/UTC");
    Shown<TimeZonePicker> shown(&currentInstant, [&] { return TimeZone::linkedBy(link).value(); });
    TimeZonePicker& picker = *shown.control;
    std::vector<std::string> chosen;
    QObject::connect(&picker, &TimeZonePicker::chosen, [&](const std::string& id) { chosen.push_back(id); });
    // Collects the ticked rows by the identifier of the row, which may differ from the stored one:
    // a stored Etc/UTC ticks the row UTC.
    const auto chosenRows = [&] {
        std::vector<std::string> ids;
        for (int row = 0; row < picker.rows().rowCount(); ++row) {
            if (picker.rows().index(row).data(TimeZoneListModel::ChosenRole).toBool())
                ids.push_back(picker.rows().choiceAt(row).id);
        }
        return ids;
    };
    // Nothing has been set yet, so the picker starts with the computer's own zone.
    EXPECT_EQ(picker.selection(), "Etc/UTC");
    EXPECT_EQ(picker.face().summary(), QString::fromUtf8("UTC \u00B7 GMT"));
    EXPECT_EQ(picker.face().toolTip(), "Etc/UTC");

    // Stored as Etc/UTC: the UTC row is ticked, selected and centred, and the computer's zone is no other entry.
    clickFace(picker.face());
    ASSERT_TRUE(picker.isOpen());
    EXPECT_FALSE(picker.rows().rowOf("Etc/UTC"));
    const auto utc = picker.rows().rowOf("UTC");
    ASSERT_TRUE(utc);
    EXPECT_EQ(chosenRows(), std::vector<std::string> {"UTC"});
    EXPECT_TRUE(picker.list().selectionModel()->isSelected(picker.rows().index(*utc)));
    // Lets pending layout and scrolling finish before the position of the row is measured.
    QApplication::processEvents();
    const QRect shownAt = picker.list().visualRect(picker.rows().index(*utc));
    EXPECT_NEAR(shownAt.center().y(), picker.list().viewport()->height() / 2, shownAt.height());
    EXPECT_TRUE(picker.computerZone().isHidden());
    // The popup is a window of its own: the program's palette reaches it through the application.
    for (const bool dark : {false, true}) {
        setAppearance(shown.window, dark);
        setAppearance(picker.popup(), dark);
        writeArtifact(picker.popup(),
            dark ? QStringLiteral("settings-timezone-etc-utc-dark")
                 : QStringLiteral("settings-timezone-etc-utc-light"));
    }
    setAppearance(shown.window, false);
    setAppearance(picker.popup(), false);

    // The name on the tooltip finds the row, and choosing the ticked row keeps the stored name.
    QTest::keyClicks(&picker.searchField(), QStringLiteral("etc/utc"));
    ASSERT_EQ(picker.rows().rowCount(), 1);
    EXPECT_EQ(picker.rows().choiceAt(0).id, "UTC");
    // The only match is the row UTC, yet the report says Etc/UTC: choosing the row that is already
    // ticked does not rename the stored zone.
    QTest::keyClick(&picker.searchField(), Qt::Key_Return);
    EXPECT_EQ(chosen, std::vector<std::string> {"Etc/UTC"});
    EXPECT_EQ(picker.selection(), "Etc/UTC");

    // Another zone chosen: the computer's entry names the UTC row and stores the link's own name.
    picker.setSelection("Europe/Paris");
    clickFace(picker.face());
    ASSERT_FALSE(picker.computerZone().isHidden());
    EXPECT_EQ(picker.computerZone().text(), QString::fromUtf8("Use This Computer's Timezone (UTC \u00B7 GMT)"));
    // The entry reports the identifier the link leads to, although its label is worded like the
    // UTC row.
    QTest::mouseClick(&picker.computerZone(), Qt::LeftButton);
    EXPECT_EQ(chosen.back(), "Etc/UTC");

    // A stored UTC is the computer's zone as well; GMT is a zone of its own that the list does not hold.
    picker.setSelection("UTC");
    clickFace(picker.face());
    EXPECT_TRUE(picker.computerZone().isHidden());
    EXPECT_EQ(chosenRows(), std::vector<std::string> {"UTC"});
    // Closed by hand, since the next click on the face would otherwise close the popup instead of
    // opening it with the new selection.
    picker.popup().hide();
    // Etc/GMT has the same offset as UTC, but zones are matched by their tzdata links and not by
    // offset. No row is ticked, and the computer's zone is offered again.
    picker.setSelection("Etc/GMT");
    clickFace(picker.face());
    EXPECT_FALSE(picker.computerZone().isHidden());
    EXPECT_TRUE(chosenRows().empty());
}
