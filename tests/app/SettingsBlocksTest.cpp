/*
 * Drives the blocks of the Settings tab with clicks and keystrokes over a model that runs on
 * fakes, and checks what reaches the model and what the block shows in return. Each test first
 * starts the model, then puts its block into the fixture's one window, since the blocks read the
 * model or updater while they are built. Where looks matter, the window is rendered in light and
 * dark at two pixel ratios and the pixels are measured, so positions given in window coordinates
 * are scaled to image coordinates first. Many checks follow the input with no turn of the event
 * loop, which makes immediate updating part of what is tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "app-tests/PanelFixture.h"
#include "app-tests/SettingsFixture.h"
#include "app/common/InfoButton.h"
#include "app/common/SettingWrite.h"
#include "app/common/TextLabels.h"
#include "app/settings/AboutSection.h"
#include "app/settings/DailyTargetField.h"
#include "app/settings/GeneralSection.h"
#include "app/settings/PickerFace.h"
#include "app/settings/PullRequestSection.h"
#include "app/settings/RepositoryPicker.h"
#include "app/settings/SettingsView.h"
#include "app/settings/TimeZonePicker.h"
#include "app/settings/TimeZoneSection.h"
#include "app/settings/UninstallSection.h"
#include "app/settings/UpdatesSection.h"
#include "app/settings/UsernameSection.h"
#include "app/shell/Appearance.h"
#include "cache/MeasurementCache.h"
#include "platform/LoginItem.h"

using namespace vesk;
using namespace vesk::testing;
namespace fs = std::filesystem;

namespace {

// The model on its fakes with an updater, and the blocks under test in a light window.
struct SettingsBlocksTest : PanelTest {
    // Declared before the reference below, which binds to its member: members are initialised in
    // the order of declaration. As a member of the derived fixture it is also destroyed before the
    // members of the base.
    SettingsWindow shown;
    QWidget& window = shown.window;

    // A template so that the block comes back as its own type and a test can go straight on to its
    // accessors.
    template <typename Block>
    Block& show(Block* block)
    {
        return shown.show(block);
    }

    // The window in light and in dark at pixel ratios 1 and 2, each written to artifacts/<name>-<look>-x<ratio>
    // and handed to `check` with its ratio and that name. `setLook` gives the window its light or dark palette.
    void inEachLook(const QString& name, const std::function<void(const QImage&, int, const std::string&)>& check,
        const std::function<void(QWidget&, bool)>& setLook = setAppearance)
    {
        // The order is fixed: light x1, light x2, dark x1, dark x2. A test that compares two walks
        // entry by entry depends on it.
        for (const bool dark : {false, true}) {
            setLook(window, dark);
            // A new palette can leave work posted to the event loop; it has to run before the
            // rendering, or the image could still show the look before.
            QApplication::processEvents();
            for (const int ratio : {1, 2}) {
                const QImage image = renderWidget(window, ratio);
                // The first two markers are filled here and the third stays open for the ratio,
                // which gives names such as "settings-note-rows-dark-x2".
                const QString named
                    = QStringLiteral("%1-%2-x%3").arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"));
                writeArtifact(image, named.arg(ratio));
                check(image, ratio, named.arg(ratio).toStdString());
            }
        }
    }

    // Pull requests of octo's in the cache: so many in each repository.
    void storeRepositories(const std::vector<std::pair<std::string, int>>& counts)
    {
        // The number runs on across the repositories, so ids stay unique and each record is an
        // hour older than the one before. With three for octo/app and one for octo/lib, numbers 1
        // to 3 go to the first and number 4, created four hours ago, to the second.
        const Instant now = clock.now();
        std::vector<PullRequestRecord> records;
        std::int64_t number = 0;
        for (const auto& [repository, count] : counts) {
            for (int i = 0; i < count; ++i) {
                ++number;
                const Instant created = now - Seconds {3600.0 * static_cast<double>(number)};
                records.push_back({"pr" + std::to_string(number), number, "Change", repository,
                    "https://github.com/" + repository + "/pull/" + std::to_string(number), false, created,
                    std::nullopt});
            }
        }
        // The account is set only when the cache has none; a cache that already has a login keeps
        // its state.
        if (!cache->syncState().login)
            cache->reset("octo");
        // At one hour per record, up to 960 records are no older than the 40 days given here.
        cache->replacePullRequests(records, now - Seconds {40 * 86400.0}, false, {}, now);
        // The records went straight into the cache, past the model, so its snapshot has to be
        // rebuilt before a block can show them.
        model->rebuildSnapshot();
    }
};

// An area of the window in the pixels of its image at that ratio.
QRect inImage(const QRect& area, int ratio)
{
    // Position and size are scaled alike: an area at (10, 4) of 20 by 15 becomes (20, 8) of 40 by
    // 30 at ratio 2.
    return {area.topLeft() * ratio, area.size() * ratio};
}

// Where a note's first letter stands in the window, its line's full height.
QRect firstLetter(const QLabel& note, const QWidget& window)
{
    // Measured from the label's own corner, with the top margin added to the height but no left
    // margin to the position: the text has to begin at the label's left edge. Only the first
    // character counts, which keeps letters with descenders further on out of the measurement.
    const QFontMetrics metrics(note.font());
    return {note.mapTo(&window, QPoint(0, 0)),
        QSize(metrics.horizontalAdvance(note.text().left(1)), note.contentsMargins().top() + metrics.height())};
}

// The token is saved before the model starts, so that it is there from the start and the pull
// request controls are usable.
AppModel& startWithToken(SettingsBlocksTest& test, const DashboardSettings& settings = AppModelTest::octoSettings())
{
    test.saveToken("github_pat_settings", "Work", "octo");
    return test.startWith(settings);
}

} // namespace

TEST_F(SettingsBlocksTest, PullRequestsNeedATokenAndFollowTheTokenList)
{
    AppModel& app = startWith(octoSettings());
    auto& section = show(new PullRequestSection(app));
    EXPECT_FALSE(section.isEnabled());
    EXPECT_EQ(PullRequestSection::headerDetail(app), "Needs a token above.");
    writeArtifact(window, QStringLiteral("settings-pull-requests-no-token"));
    // The section is neither rebuilt nor given a turn of the event loop after this, so it has to
    // enable itself while the token is being added.
    ASSERT_EQ(app.addToken("github_pat_added", "Work").kind, TokenAddOutcome::Case::added);
    EXPECT_TRUE(section.isEnabled());
    EXPECT_TRUE(PullRequestSection::headerDetail(app).isEmpty());
}

// One goal is followed through its whole life: merged 3, merged 12, opened 12, opened 13, parked,
// restored as opened 13. Each step changes one half of the goal, so a control that overwrote the
// other half would show at once.
TEST_F(SettingsBlocksTest, TheQuotaSwitchParksAndRestoresTheGoal)
{
    AppModel& app = startWithToken(*this);
    auto& section = show(new PullRequestSection(app));
    // Fresh: off, showing the parked default greyed out.
    EXPECT_FALSE(section.quota().isChecked());
    EXPECT_FALSE(section.quotaGroup().isEnabled());
    EXPECT_EQ(section.counts().currentText(), "authored PRs merged");
    EXPECT_EQ(section.target().text(), "3");
    EXPECT_EQ(section.unit().text(), "authored PRs merged");
    writeArtifact(window, QStringLiteral("settings-pull-requests-quota-off"));

    clickBox(section.quota());
    // Switching on stores exactly the parked values that were shown greyed out before.
    EXPECT_EQ(app.settings().goal, (Goal {Metric::prsMerged, 3}));
    EXPECT_TRUE(section.quotaGroup().isEnabled());

    // The metric keeps the target, the target keeps the metric.
    QTest::mouseClick(&section.target(), Qt::LeftButton);
    // The selection makes the typed digits replace the old target instead of joining it. There is
    // no Return and no change of focus before the check, so the goal has to be written as the user
    // types.
    section.target().selectAll();
    QTest::keyClicks(&section.target(), QStringLiteral("12"));
    EXPECT_EQ(app.settings().goal, (Goal {Metric::prsMerged, 12}));
    section.counts().setFocus();
    // One step down the list goes from merged to opened without opening the list.
    QTest::keyClick(&section.counts(), Qt::Key_Down);
    EXPECT_EQ(app.settings().goal, (Goal {Metric::prsOpened, 12}));
    EXPECT_EQ(section.unit().text(), "PRs opened");
    QTest::keyClick(&section.stepper(), Qt::Key_Up);
    EXPECT_EQ(app.settings().goal, (Goal {Metric::prsOpened, 13}));
    EXPECT_EQ(section.target().text(), "13");
    writeArtifact(window, QStringLiteral("settings-pull-requests-quota-on"));

    clickBox(section.quota());
    // Off means no goal in the settings at all; the last values survive only as the parked goal,
    // which the next click brings back.
    EXPECT_FALSE(app.settings().goal);
    EXPECT_EQ(app.parkedGoal(), (Goal {Metric::prsOpened, 13}));
    EXPECT_EQ(section.target().text(), "13");
    clickBox(section.quota());
    EXPECT_EQ(app.settings().goal, (Goal {Metric::prsOpened, 13}));

    // Typing 0 stores 1; the stepper stops at the ends of the range.
    QTest::mouseClick(&section.target(), Qt::LeftButton);
    section.target().selectAll();
    QTest::keyClicks(&section.target(), QStringLiteral("0"));
    EXPECT_EQ(app.settings().goal->target, 1);
    // The target is already at the lower end, 1, so the step down must change nothing; the step up
    // from 999 checks the upper end in the same way.
    QTest::keyClick(&section.stepper(), Qt::Key_Down);
    EXPECT_EQ(app.settings().goal->target, 1);
    section.target().selectAll();
    QTest::keyClicks(&section.target(), QStringLiteral("999"));
    QTest::keyClick(&section.stepper(), Qt::Key_Up);
    EXPECT_EQ(app.settings().goal->target, 999);
}

// Two walks over the same looks, first with the quota on and then off, so that each control is
// compared with itself under the same palette and ratio. Quieter is thus a relation between two
// measurements, not a fixed colour.
TEST_F(SettingsBlocksTest, WhileTheQuotaIsOffItsControlsStayVisibleAndQuieter)
{
    AppModel& app = startWithToken(*this);
    // On its card, in the program's own palettes.
    auto* block = new SettingsBlock(QStringLiteral("Pull requests"), {});
    auto& section = *new PullRequestSection(app);
    block->place(&section);
    show(block);
    window.resize(560, 320);
    // Replaces the default palettes of the walk. The theme is read from the settings at each call,
    // not once when the lambda is made.
    const auto ours
        = [&app](QWidget& root, bool dark) { root.setPalette(veskPalette(dark, app.settings().theme.resolved())); };
    const std::vector<const QWidget*> controls {
        &section.counts(), &section.target(), &section.stepper(), &section.notify()};

    std::vector<ControlContrast> enabled; // in the order of the walk: look by look, control by control
    // The goal has to be stored before the first walk, since the group is enabled only while there
    // is one.
    writeSetting(app, [](DashboardSettings& settings) { settings.goal = Goal {Metric::prsMerged, 3}; });
    ASSERT_TRUE(section.quotaGroup().isEnabled());
    inEachLook(
        QStringLiteral("settings-quota-on"),
        [&](const QImage& image, int, const std::string& look) {
            for (const QWidget* control : controls) {
                enabled.push_back(controlContrast(image, *control, window));
                EXPECT_GE(enabled.back().edge, 3.0) << look << " " << enabled.back().where;
            }
        },
        ours);

    writeSetting(app, [](DashboardSettings& settings) { settings.goal.reset(); });
    ASSERT_FALSE(section.quotaGroup().isEnabled());
    // Counts through the first walk's results, 16 of them from four looks of four controls. Both
    // walks must visit the controls in the same order, or unlike controls would be compared; a
    // walk that ran too long would fail in at().
    std::size_t next = 0;
    inEachLook(
        QStringLiteral("settings-quota-off"),
        [&](const QImage& image, int, const std::string& look) {
            for (const QWidget* control : controls) {
                const ControlContrast& on = enabled.at(next++);
                const ControlContrast off = controlContrast(image, *control, window);
                const std::string where = look + " " + off.where + " | enabled " + on.where;
                // Two bounds work together: still visible, yet clearly weaker than when enabled.
                // An enabled edge of 3.0 leaves the disabled one between 1.5 and 2.4.
                EXPECT_GE(off.edge, 1.5) << where;
                // Quieter by a step one sees.
                EXPECT_LE(off.edge, 0.8 * on.edge) << where;
                // A control for which no text contrast was measured while enabled is judged by its
                // edge alone.
                if (on.text > 0) {
                    EXPECT_GE(off.text, 1.5) << where;
                    EXPECT_LE(off.text, 0.8 * on.text) << where;
                }
            }
        },
        ours);
}

// Setting a Qt control from code can emit the same change signals as a user's edit. If the section
// took them for edits, merely showing a parked goal would store it and switch the quota on.
TEST_F(SettingsBlocksTest, ValuesShownFromTheModelNeverWriteBack)
{
    AppModel& app = startWithToken(*this);
    auto& section = show(new PullRequestSection(app));
    // A parked goal changed elsewhere while the quota is off shows without switching the quota on.
    app.setParkedGoal({Metric::prsOpened, 12});
    EXPECT_EQ(section.target().text(), "12");
    EXPECT_EQ(section.stepper().value(), 12);
    EXPECT_EQ(section.counts().currentText(), "PRs opened");
    EXPECT_FALSE(app.settings().goal);
    EXPECT_FALSE(section.quota().isChecked());

    // A stored goal of contributions chooses no option and names its unit.
    DashboardSettings settings = app.settings();
    // The list of metrics has no entry for contributions, so nothing is selected in it; the stored
    // goal must still come through unchanged rather than be replaced by an option the list does
    // have.
    settings.goal = Goal {Metric::contributions, 5};
    app.setSettings(settings);
    EXPECT_EQ(section.counts().currentIndex(), -1);
    EXPECT_EQ(section.unit().text(), "contributions");
    EXPECT_EQ(app.settings().goal, (Goal {Metric::contributions, 5}));
}

TEST_F(SettingsBlocksTest, TheRepositoryRowOffersTheSyncedRepositoriesAndWritesTheChoice)
{
    AppModel& app = startWithToken(*this);
    // Stored before the section is built, so that the picker finds both repositories.
    storeRepositories({{"octo/app", 3}, {"octo/lib", 1}});
    auto& section = show(new PullRequestSection(app));
    RepositoryPicker& picker = section.repositories();
    EXPECT_EQ(picker.choices().size(), 2u);
    QTest::mouseClick(&picker.face(), Qt::LeftButton);
    ASSERT_EQ(picker.rows().size(), 2u);
    // The click takes the first repository out of the choice, which leaves octo/lib. Its row is
    // then disabled, so a click cannot remove the last one.
    QTest::mouseClick(picker.rows()[0], Qt::LeftButton);
    EXPECT_EQ(app.settings().repositories, std::vector<std::string> {"octo/lib"});
    EXPECT_EQ(picker.face().summary(), "octo/lib");
    EXPECT_FALSE(picker.rows()[1]->isEnabled());
    writeArtifact(window, QStringLiteral("settings-pull-requests-repositories"));
}

TEST_F(SettingsBlocksTest, TheNotificationSwitchWarnsWhileNotificationsCannotBeShown)
{
    // Set before the model starts. The denial alone shows no warning: the row stays hidden until
    // the switch is turned on.
    notifications->authorization = NotificationCenter::Authorization::denied;
    notifications->settingsAvailable = false;
    AppModel& app = startWithToken(*this, octoWithGoal(3));
    auto& section = show(new PullRequestSection(app));
    EXPECT_TRUE(section.blockedRow().isHidden());
    clickBox(section.notify());
    // The switch keeps what the user asked for even though nothing can be shown; the block is
    // reported by the warning, not by switching back.
    EXPECT_TRUE(app.quotaNotifier().isOn());
    EXPECT_TRUE(section.notify().isChecked());
    ASSERT_FALSE(section.blockedRow().isHidden());
    EXPECT_FALSE(section.openNotifications().isHidden());
    writeArtifact(window, QStringLiteral("settings-pull-requests-notifications-blocked"));
    // Nothing to open on this desktop: the warning says so, and the button keeps its place and the focus.
    const QString off = QStringLiteral("Notifications for Veskograph are off: no notification service answers on this "
                                       "desktop.");
    EXPECT_EQ(section.blockedNote().text(), off);
    section.openNotifications().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&section.openNotifications(), Qt::Key_Space);
    // Counts the attempts, including this one that found no program, which is why the later
    // success makes it 2.
    EXPECT_EQ(notifications->settingsOpened, 1);
    EXPECT_FALSE(section.openNotifications().isHidden());
    EXPECT_EQ(QApplication::focusWidget(), &section.openNotifications());
    EXPECT_EQ(section.blockedNote().text(), off + " No notification settings program was found.");
    EXPECT_EQ(section.openNotifications().accessibleDescription(), "No notification settings program was found.");
    writeArtifact(window, QStringLiteral("settings-pull-requests-notification-settings-not-found"));
    // One found later opens, and the warning reads as before.
    notifications->settingsAvailable = true;
    QTest::keyClick(&section.openNotifications(), Qt::Key_Space);
    EXPECT_EQ(notifications->settingsOpened, 2);
    EXPECT_EQ(section.blockedNote().text(), off);
    EXPECT_EQ(section.openNotifications().accessibleDescription(), "");

    clickBox(section.notify());
    EXPECT_FALSE(app.quotaNotifier().isOn());
    EXPECT_TRUE(section.blockedRow().isHidden());

    // Allowed: no warning.
    notifications->authorization = NotificationCenter::Authorization::authorized;
    // The permission changed while the switch was off, so turning it on again must not go by the
    // earlier denial.
    clickBox(section.notify());
    EXPECT_TRUE(app.quotaNotifier().isOn());
    EXPECT_TRUE(section.blockedRow().isHidden());
}

TEST_F(SettingsBlocksTest, AChosenZoneIsWrittenToTheSettings)
{
    AppModel& app = startWithToken(*this);
    auto& section = show(new TimeZoneSection(app));
    EXPECT_EQ(section.picker().selection(), "UTC");
    EXPECT_EQ(section.info().accessibleName(), "About timezones");
    writeArtifact(window, QStringLiteral("settings-timezone"));
    QTest::mouseClick(&section.picker().face(), Qt::LeftButton);
    QTest::keyClicks(&section.picker().searchField(), QStringLiteral("kolkata"));
    // Return takes the match for the typed text without a click on its row.
    QTest::keyClick(&section.picker().searchField(), Qt::Key_Return);
    EXPECT_EQ(app.settings().timeZoneID, "Asia/Kolkata");
    EXPECT_EQ(section.picker().face().summary(), QString::fromUtf8("Kolkata \u00B7 GMT+5:30"));
}

TEST_F(SettingsBlocksTest, InfoButtonsStandCentredOnTheFirstLineOfTheirNotes)
{
    AppModel& app = startWith(octoSettings());
    auto& username = show(new UsernameSection(app));
    auto& zone = show(new TimeZoneSection(app));
    window.resize(560, 360);
    // The notes' first letters ("R" of "Reads…", "P" of "PR days…") span the cap height, centred on the line.
    QLabel* zoneNote = nullptr;
    // The note is found by how its text begins. Should the wording change, the pointer stays null
    // and the assertion in the walk reports it.
    for (QLabel* label : zone.findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("PR days")))
            zoneNote = label;
    const std::vector<std::pair<QLabel*, QWidget*>> rows {
        {&username.note(), &username.infoButton()}, {zoneNote, &zone.info()}};
    inEachLook(QStringLiteral("settings-note-rows"), [&](const QImage& image, int ratio, const std::string& look) {
        for (const auto& [note, button] : rows) {
            // An ASSERT leaves only this lambda, so the remaining looks are still rendered and
            // checked.
            ASSERT_NE(note, nullptr);
            const auto [capTop, baseline] = inkRows(image, inImage(firstLetter(*note, window), ratio));
            const auto [symbolTop, symbolBottom]
                = inkRows(image, inImage(QRect(button->mapTo(&window, QPoint(0, 0)), button->size()), ratio));
            const std::string where = note->text().toStdString() + " " + look;
            ASSERT_GE(capTop, 0) << where;
            ASSERT_GE(symbolTop, 0) << where;
            // Rows are halves of a pixel at ratio 2, so both centres are divided by the ratio
            // before the comparison. Symbol rows 20 to 47 and letter rows 24 to 41 have their
            // centres at 16.75 and 16.25, which is within the 1.5 allowed.
            EXPECT_NEAR((symbolTop + symbolBottom) / 2.0 / ratio, (capTop + baseline) / 2.0 / ratio, 1.5) << where;
        }
    });
}

TEST_F(SettingsBlocksTest, OpenAtLoginFollowsTheAutostartEntry)
{
    AppModel& app = startWith(octoSettings());
    const auto location = LoginItem::Location::standard();
    ASSERT_TRUE(location.entry);
    // A prefix test: the entry must lie under the test's own configuration folder, because the
    // steps below write and delete it. As an assertion it stops the test before any of them runs.
    ASSERT_EQ(location.entry->string().rfind(xdg.config().string(), 0), 0u);
    LoginItem loginItem(location);
    // The entry written after the login item last looked (the shell's outlives the tab): the block reads it.
    ASSERT_TRUE(LoginItem::install(location).ok());
    auto& section = show(new GeneralSection(loginItem, app.quotaNotifier()));
    EXPECT_TRUE(section.openAtLogin().isChecked());

    clickBox(section.openAtLogin());
    EXPECT_FALSE(fs::exists(*location.entry));
    EXPECT_FALSE(section.openAtLogin().isChecked());
    clickBox(section.openAtLogin());
    EXPECT_TRUE(fs::exists(*location.entry));
    EXPECT_TRUE(section.openAtLogin().isChecked());
    EXPECT_TRUE(section.switchedOff().isHidden());
    EXPECT_TRUE(section.error().isHidden());

    // Switched off in the desktop's startup applications, then removed there: each shows once the program is
    // active again.
    struct Case {
        std::optional<std::string> entry; // none: no file
        bool checked;
        bool switchedOff;
        const char* artifact;
    };
    const std::string exec = "Exec=\"" + location.program.string() + "\"\n";
    // An entry for this program marked hidden keeps the box checked and adds the switched-off
    // note. An entry that starts another program, or no entry at all, counts as not registered and
    // shows no note.
    const std::vector<Case> cases {
        {"[Desktop Entry]\nType=Application\nHidden=true\n" + exec, true, true, "settings-general-switched-off"},
        {"[Desktop Entry]\nType=Application\nExec=/nowhere/veskograph\n", false, false, "settings-general-not-found"},
        {std::nullopt, false, false, "settings-general-not-registered"},
    };
    for (const auto& c : cases) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the signal makes the block read it.
        if (c.entry)
            std::ofstream(*location.entry, std::ios::trunc) << *c.entry;
        else
            fs::remove(*location.entry);
        // Emitted by hand in place of the user's return from the desktop's settings.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_EQ(section.openAtLogin().isChecked(), c.checked) << c.artifact;
        EXPECT_EQ(section.switchedOff().isHidden(), !c.switchedOff) << c.artifact;
        writeArtifact(window, QString::fromLatin1(c.artifact));
    }

    // A failed change shows its message under the switch.
    fs::remove_all(xdg.config() / "autostart");
    // A plain file in the folder's place keeps the entry from being written whatever the user's
    // rights are, so the switch has to fall back to off.
    std::ofstream(xdg.config() / "autostart") << "a file where the folder should be";
    clickBox(section.openAtLogin());
    EXPECT_FALSE(section.openAtLogin().isChecked());
    ASSERT_FALSE(section.error().isHidden());
    EXPECT_TRUE(section.error().text().startsWith(QString::fromLatin1(LoginItem::kErrorPrefix)));
    writeArtifact(window, QStringLiteral("settings-general-error"));
}

TEST_F(SettingsBlocksTest, BecomingActiveAsksWhetherNotificationsCanBeShown)
{
    AppModel& app = startWith(octoSettings());
    LoginItem loginItem;
    show(new GeneralSection(loginItem, app.quotaNotifier()));
    const int before = notifications->queries;
    notifications->authorization = NotificationCenter::Authorization::denied;
    // Going inactive must not ask; coming back must ask exactly once and take in the denial set
    // above.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(notifications->queries, before);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(notifications->queries, before + 1);
    EXPECT_TRUE(app.quotaNotifier().isBlocked());
}

TEST_F(SettingsBlocksTest, WithoutAnUpdateFeedTheUpdatesBlockStaysHidden)
{
    startWith(octoSettings());
    ASSERT_FALSE(UpdatesSection::isOffered(*updater));
    // The block is placed in the window like the others and has to keep itself hidden.
    EXPECT_TRUE(show(new UpdatesSection(*updater)).isHidden());
}

TEST_F(SettingsBlocksTest, TheUpdatesBlockDrivesTheUpdater)
{
    // Given a version here, the fixture offers updates, unlike in the test before.
    startWith(octoSettings(), "9.0.0");
    auto& section = show(new UpdatesSection(*updater));
    EXPECT_FALSE(section.isHidden());
    EXPECT_TRUE(section.automatic().isChecked());
    clickBox(section.automatic());
    EXPECT_FALSE(updater->checksAutomatically());
    // Taken just before the click, since the fetches made up to then are not what is tested. The
    // automatic checks are off by now, so the click also shows that a check by hand does not
    // depend on them.
    const int fetches = *feedFetches;
    std::vector<UpdateCheckResult> results;
    QObject::connect(updater.get(), &Updater::checkFinished, [&](const UpdateCheckResult& r) { results.push_back(r); });
    QTest::mouseClick(&section.checkNow(), Qt::LeftButton);
    // The result arrives through the event loop, so the test waits for the signal instead of
    // reading it after the click.
    ASSERT_TRUE(processEventsUntil([&] { return !results.empty(); }));
    EXPECT_TRUE(results[0].userInitiated);
    EXPECT_EQ(*feedFetches, fetches + 1);
    writeArtifact(window, QStringLiteral("settings-updates"));
}

TEST_F(SettingsBlocksTest, RemoveAllDataEndsTheEditThenAsksForConfirmation)
{
    AppModel& app = startWithToken(*this, octoWithGoal(5));
    auto& pullRequests = show(new PullRequestSection(app));
    int asked = 0;
    QString textWhenAsked;
    // The text is read inside the callback because the order is the point: the emptied field must
    // be back at the stored 5 before the question is asked, not merely after the click has been
    // handled.
    auto* uninstall = &show(new UninstallSection([&] {
        ++asked;
        textWhenAsked = pullRequests.target().text();
    }));
    QTest::mouseClick(&pullRequests.target(), Qt::LeftButton);
    pullRequests.target().clear();
    QTest::mouseClick(&uninstall->removeAll(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(textWhenAsked, "5");
    EXPECT_EQ(app.tokens().size(), 1u); // nothing removed before the confirmation
    EXPECT_TRUE(uninstall->caption().text().contains(QStringLiteral("this computer")));
    writeArtifact(window, QStringLiteral("settings-uninstall"));
}

TEST_F(SettingsBlocksTest, TheUninstallCaptionStandsOnTheButtonsTextBaselineInEitherDensity)
{
    AppModel& app = startWith(octoSettings());
    auto& uninstall = show(new UninstallSection({}));
    const QLabel& caption = uninstall.caption();
    const QPushButton& button = uninstall.removeAll();
    // The first letters of the caption ("D" of "Deletes…") and the button's whole text ("Remove All Data…") have
    // no descenders: their lowest ink is their baseline. The button's edges are left out.
    for (const Density density : {Density::comfortable, Density::compact}) {
        // The density sets the buttons' font, and so where the button's text stands.
        writeSetting(app, [density](DashboardSettings& settings) { settings.density = density; });
        const QString spacing = density == Density::compact ? QStringLiteral("compact") : QStringLiteral("comfortable");
        inEachLook(QStringLiteral("settings-uninstall-") + spacing,
            [&](const QImage& image, int ratio, const std::string& where) {
                const int textWidth = QFontMetrics(button.font()).horizontalAdvance(button.text());
                // Assumes the text is centred in the button, and trims 2 pixels at each side and 4
                // at top and bottom to keep clear of the edges. A button of 140 by 32 with a text
                // 100 wide gives an area at (22, 4) of 96 by 24.
                const QRect text(button.mapTo(&window, QPoint((button.width() - textWidth) / 2 + 2, 4)),
                    QSize(textWidth - 4, button.height() - 8));
                const int captionBaseline = inkRows(image, inImage(firstLetter(caption, window), ratio)).second;
                const int textBaseline = inkRows(image, inImage(text, ratio)).second;
                ASSERT_GE(captionBaseline, 0) << where;
                ASSERT_GE(textBaseline, 0) << where;
                // Compared in window pixels: at ratio 2, lowest rows 41 and 43 stand for 20.5 and
                // 21.5, which is just within the tolerance.
                EXPECT_NEAR(captionBaseline / double(ratio), textBaseline / double(ratio), 1.0) << where;
            });
    }
}

TEST_F(SettingsBlocksTest, AboutShowsTheBuildAndOnlyTheCommitIsSelectable)
{
    startWith(octoSettings());
    // A fixed stamp makes the expected texts independent of how the tests were built; the section
    // without a stamp at the end is compared with the current build's own commit instead.
    auto& about = show(new AboutSection(BuildStamp {"1.4.0", "12", "unknown"}));
    EXPECT_EQ(about.version().text(), "1.4.0");
    EXPECT_EQ(about.build().text(), "12");
    EXPECT_EQ(about.commit().text(), "unknown");
    EXPECT_EQ(about.commit().accessibleName(), "Commit unknown");
    EXPECT_TRUE(about.commit().textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_FALSE(about.version().textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    writeArtifact(window, QStringLiteral("settings-about"));
    // Built without a stamp, it shows the program's own.
    AboutSection own;
    EXPECT_EQ(own.commit().text().toStdString(), BuildStamp::current().commit);
}
