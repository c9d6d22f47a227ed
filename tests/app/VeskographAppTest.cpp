/*
 * Runs the application shell against a fake tray and checks what a user would meet: the panel, the
 * main window, the update dialog and the tray icon. What the start should find, such as settings,
 * a token or old cache files, has to be put in place before startApp, because the start itself
 * acts on it. After that the tests click the tray or the widgets, or call the shell and its model,
 * and read the outcome back from the shell, the recorded tray calls and signal spies. Steps that
 * finish in the event loop are awaited by processing events before anything is checked.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app-tests/ShellFixture.h"
#include "app/model/AppModel.h"
#include "app/panel/MenuPanel.h"
#include "app/panel/PanelRows.h"
#include "app/shell/Appearance.h"
#include "app/shell/MainView.h"
#include "app/shell/UpdateDialog.h"
#include "views/Icons.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

struct VeskographAppTest : ShellTest { };

// The tray's latest icon at 32 pixels.
QImage latestIcon(const FakeTray& tray)
{
    // At least one icon must have been set, since back() on an empty list is undefined. QImage
    // equality also depends on the pixel format, so the image is brought to one fixed format
    // before it is compared with a drawn one.
    return tray.icons.back().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST_F(VeskographAppTest, WithATrayNothingOpensAtStartAndAClickOpensThePanel)
{
    storeSettings(octoSettings());
    auto& shell = startApp(true);
    // Stored settings plus a tray mean a start in the background; the first-start test below shows
    // the other outcome when nothing is stored.
    EXPECT_EQ(shell.mainWindow(), nullptr);
    ASSERT_EQ(tray->shows, 1);
    EXPECT_EQ(tray->toolTips.back().toStdString(), shell.model().menuBarHelp());

    // The icon's place in global screen coordinates. Its centre, (1211, 11), is used further down
    // to make a press that lands on the icon.
    const QRect icon(1200, 0, 24, 24);
    tray->click(icon);
    MenuPanel* panel = shell.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(panel->topSection(), MenuPanel::TopSection::today); // the real panel, over the shell's model
    tray->click(icon);
    EXPECT_FALSE(panel->isVisible());

    // A click on the icon while the panel is open: its press closes the popup (and is not replayed to the icon),
    // and the tray's report of the same click leaves it closed. The next click opens it again.
    tray->click(icon);
    ASSERT_TRUE(panel->isVisible());
    // An open popup receives presses made outside it, so the press goes to the panel, with the
    // icon's centre converted to the panel's own coordinates.
    QTest::mousePress(panel, Qt::LeftButton, {}, panel->mapFromGlobal(icon.center()));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->testAttribute(Qt::WA_NoMouseReplay));
    tray->click(icon);
    EXPECT_FALSE(panel->isVisible());
    tray->click(icon);
    EXPECT_TRUE(panel->isVisible());

    // A press elsewhere closes it too, and the next click on the icon opens it at once.
    QTest::mousePress(panel, Qt::LeftButton, {}, panel->mapFromGlobal(QPoint(400, 600)));
    EXPECT_FALSE(panel->isVisible());
    // A widget attribute stays set until it is changed, so the value left by the press on the icon
    // must not survive into this one.
    EXPECT_FALSE(panel->testAttribute(Qt::WA_NoMouseReplay));
    tray->click(icon);
    EXPECT_TRUE(panel->isVisible());
    writeArtifact(*panel, QStringLiteral("shell-panel"));
}

TEST_F(VeskographAppTest, QuitInThePanelEndsTheProgram)
{
    storeSettings(octoSettings());
    auto& shell = startApp(true);
    tray->click();
    MenuPanel* panel = shell.panel();
    ASSERT_NE(panel, nullptr);
    // The spy has to exist before the click, as it records only signals emitted after its
    // construction.
    QSignalSpy quit(&shell, &VeskographApp::quitRequested);
    QTest::mouseClick(panel->parts().quit, Qt::LeftButton);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(VeskographAppTest, TheUpdateTheUserAsksForIsOfferedWithItsReleasePage)
{
    storeSettings(octoSettings());
    // The environment is moved into startApp, so all its changes are made beforehand.
    AppEnvironment environment = this->environment(true);
    environment.updaterSettings.feedURL = "http://127.0.0.1:9/feed.json";
    environment.updaterSettings.currentVersion = "1.2.0";
    // With no delay the scheduled check is due as soon as the test processes events.
    environment.updaterSettings.firstCheckDelay = Seconds {0};
    std::string body = R"({"version": "1.4.0", "url": "https://github.com/veskograph/veskograph/releases/tag/v1.4.0"})";
    // The lambda refers to body itself, so assigning a new text to body later changes what the
    // next check receives.
    environment.fetchFeed = [&body](const std::string&, std::stop_token) { return std::optional<std::string>(body); };
    std::vector<std::string> opened;
    // Records the address instead of starting a browser, and reports success.
    environment.openURL = [&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    auto& shell = startApp(std::move(environment));
    // The scheduled check only marks the version: the panel tells, no dialog.
    ASSERT_TRUE(processEventsUntil([&] { return shell.updater().pendingVersion().has_value(); }));
    // The same dialog object is used for the offer and for both later cases, so this reference is
    // kept throughout.
    UpdateDialog& dialog = shell.updateDialog();
    EXPECT_FALSE(dialog.isVisible());

    tray->click();
    MenuPanel* panel = shell.panel();
    ASSERT_NE(panel, nullptr);
    PanelRowButton& notice = *panel->parts().updateNotice;
    ASSERT_TRUE(notice.isVisible());
    QTest::mouseClick(&notice, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    // The panel must be gone right after the click, while the dialog is given time to appear
    // through the event loop.
    ASSERT_TRUE(processEventsUntil([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.text(), "Veskograph 1.4.0 is available");
    EXPECT_TRUE(dialog.viewButton().isVisible());
    EXPECT_EQ(dialog.defaultButton(), &dialog.viewButton());
    writeArtifact(dialog, QStringLiteral("update-offer"));
    QTest::mouseClick(&dialog.viewButton(), Qt::LeftButton);
    // Comparing the whole list also proves that the page was opened just once.
    EXPECT_EQ(opened, std::vector<std::string> {"https://github.com/veskograph/veskograph/releases/tag/v1.4.0"});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(shell.updater().pendingVersion()); // seen

    // Nothing newer, then a feed that cannot be read: said so, with nothing to open, its words plain.
    struct Case {
        std::string feed;
        QString text;
    };
    // The first feed repeats the running version, 1.2.0, so it is not newer; the second is not
    // JSON. Both checks are asked for directly, so both must answer with a dialog.
    for (const auto& c : std::vector<Case> {
             {R"({"version": "1.2.0", "url": "https://github.com/veskograph/veskograph/releases/tag/v1.2.0"})",
                 QStringLiteral("Veskograph is up to date")},
             {"<b>not a feed</b>", QStringLiteral("Could not check for updates")},
         }) {
        body = c.feed;
        shell.updater().checkForUpdates();
        ASSERT_TRUE(processEventsUntil([&] { return dialog.isVisible(); })) << c.feed;
        EXPECT_EQ(dialog.text(), c.text);
        EXPECT_FALSE(dialog.viewButton().isVisible());
        // QMessageBox gives its informative label this object name. Plain text keeps markup such
        // as the <b> in the second feed from being interpreted.
        const auto* informative = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(informative, nullptr);
        EXPECT_EQ(informative->textFormat(), Qt::PlainText);
        // Closing the dialog here matters for the next pass: if it stayed open, the wait for a
        // visible dialog would succeed at once on the old one.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(VeskographAppTest, TheModelHasItsWindowOpenerFromTheStartAndAClosedWindowComesBackAfresh)
{
    storeSettings(octoSettings());
    auto& shell = startApp(true);
    EXPECT_TRUE(static_cast<bool>(shell.model().openWindowAction()));
    QSignalSpy shown(&shell, &VeskographApp::mainWindowShown);

    // What a notification click or another start does.
    shell.model().showMainWindow();
    MainView* window = shell.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(shown.count(), 1);
    window->setTab(MainView::Tab::widgets);

    // A QPointer turns null when its object is destroyed, which tells a deleted window from one
    // that is merely hidden.
    QPointer<MainView> first = window;
    window->close();
    // Deferred deletions normally wait for the event loop, so they are delivered by hand here
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(shell.mainWindow(), nullptr);

    shell.openURLs();
    MainView* again = shell.mainWindow();
    ASSERT_NE(again, nullptr);
    // The first window was left on the widgets tab; finding the dashboard shows that the tab is
    // not carried over to the new window.
    EXPECT_EQ(again->tab(), MainView::Tab::dashboard);
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(VeskographAppTest, WithoutATrayTheWindowOpensAtStartAndClosingItQuits)
{
    storeSettings(octoSettings());
    // Without a tray there is no icon to bring the window back, so closing it has to count as
    // quitting.
    auto& shell = startApp(false);
    MainView* window = shell.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QSignalSpy quit(&shell, &VeskographApp::quitRequested);
    window->close();
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(VeskographAppTest, AFirstStartOpensTheWindowOnSettingsEvenWithATray)
{
    // Nothing is stored beforehand, and that is the condition under test: storeSettings here would
    // turn this into an ordinary start without a window.
    auto& shell = startApp(true);
    MainView* window = shell.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->tab(), MainView::Tab::settings);
    EXPECT_EQ(tray->shows, 1);
}

TEST_F(VeskographAppTest, TheTrayIconFollowsTheMeasuredMetricAndCount)
{
    DashboardSettings settings = octoSettings();
    settings.metric = Metric::prsMerged;
    storeSettings(settings);
    // The token is saved before the start so that the merged count can be the measured metric; the
    // assertion below confirms it before any icon is compared.
    saveToken("github_pat_11AAAAAAA0trayIcon", "Personal", "octo");
    auto& shell = startApp(true);
    ASSERT_EQ(shell.model().menuBarMetric(), Metric::prsMerged);
    const QColor text = shell.appearance().desktopTextColor();
    const QString title = QString::fromStdString(shell.model().menuBarTitle());
    EXPECT_EQ(latestIcon(*tray), trayIconImage(Metric::prsMerged, title, text, 32));

    settings.metric = Metric::contributions;
    shell.model().setSettings(settings);
    // Lets queued work run first, so that the latest icon is the one for the new metric.
    QCoreApplication::processEvents();
    ASSERT_EQ(shell.model().menuBarMetric(), Metric::contributions);
    EXPECT_EQ(latestIcon(*tray),
        trayIconImage(Metric::contributions, QString::fromStdString(shell.model().menuBarTitle()), text, 32));
}

TEST_F(VeskographAppTest, StartingEmptiesTheHTTPCacheFolder)
{
    const auto caches = xdg.cache() / "org.veskograph.Veskograph";
    std::filesystem::create_directories(caches / "fsCachedData");
    // Three one-byte files and a folder, so that the clearing is checked for both kinds of entry.
    for (const char* name : {"Cache.db", "Cache.db-shm", "Cache.db-wal"})
        std::ofstream(caches / name) << "x";
    startApp(true);
    // Only the contents are checked; whether the cache folder itself remains is left open.
    for (const char* name : {"Cache.db", "Cache.db-shm", "Cache.db-wal", "fsCachedData"})
        EXPECT_FALSE(std::filesystem::exists(caches / name)) << name;
}
