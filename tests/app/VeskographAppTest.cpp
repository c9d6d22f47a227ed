#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>

#include "app-tests/ShellFixture.h"
#include "app/AppModel.h"
#include "app/Appearance.h"
#include "app/MainView.h"
#include "app/MenuPanel.h"
#include "views/Icons.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

struct VeskographAppTest : ShellTest { };

// The tray's latest icon at 32 pixels.
QImage latestIcon(const FakeTray& tray)
{
    return tray.icons.back().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST_F(VeskographAppTest, WithATrayNothingOpensAtStartAndAClickOpensThePanel)
{
    storeSettings(octoSettings());
    auto& shell = startApp(true);
    EXPECT_EQ(shell.mainWindow(), nullptr);
    ASSERT_EQ(tray->shows, 1);
    EXPECT_EQ(tray->toolTips.back().toStdString(), shell.model().menuBarHelp());

    tray->click(QRect(1200, 0, 24, 24));
    MenuPanel* panel = shell.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Popup));
    tray->click();
    EXPECT_FALSE(panel->isVisible());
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

    QPointer<MainView> first = window;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(shell.mainWindow(), nullptr);

    shell.openURLs();
    MainView* again = shell.mainWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->tab(), MainView::Tab::dashboard);
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(VeskographAppTest, WithoutATrayTheWindowOpensAtStartAndClosingItQuits)
{
    storeSettings(octoSettings());
    auto& shell = startApp(false);
    MainView* window = shell.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QSignalSpy quit(&shell, &VeskographApp::quitRequested);
    window->close();
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(VeskographAppTest, TheTrayIconFollowsTheMeasuredMetricAndCount)
{
    DashboardSettings settings = octoSettings();
    settings.metric = Metric::prsMerged;
    storeSettings(settings);
    saveToken("github_pat_11AAAAAAA0trayIcon", "Personal", "octo");
    auto& shell = startApp(true);
    ASSERT_EQ(shell.model().menuBarMetric(), Metric::prsMerged);
    const QColor text = shell.appearance().desktopTextColor();
    const QString title = QString::fromStdString(shell.model().menuBarTitle());
    EXPECT_EQ(latestIcon(*tray), trayIconImage(Metric::prsMerged, title, text, 32));

    settings.metric = Metric::contributions;
    shell.model().setSettings(settings);
    QCoreApplication::processEvents();
    ASSERT_EQ(shell.model().menuBarMetric(), Metric::contributions);
    EXPECT_EQ(latestIcon(*tray),
        trayIconImage(Metric::contributions, QString::fromStdString(shell.model().menuBarTitle()), text, 32));
}

TEST_F(VeskographAppTest, StartingEmptiesTheHTTPCacheFolder)
{
    const auto caches = xdg.cache() / "org.veskograph.Veskograph";
    std::filesystem::create_directories(caches / "fsCachedData");
    for (const char* name : {"Cache.db", "Cache.db-shm", "Cache.db-wal"})
        std::ofstream(caches / name) << "x";
    startApp(true);
    for (const char* name : {"Cache.db", "Cache.db-shm", "Cache.db-wal", "fsCachedData"})
        EXPECT_FALSE(std::filesystem::exists(caches / name)) << name;
}

TEST(MenuPanelPlacement, SitsAtTheIconInsideTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(320, 400);
    struct Case {
        const char* name;
        QRect icon;
        QRect expected;
    };
    const Case cases[] = {
        {"icon at the top right", QRect(1880, 0, 24, 24), QRect(1584, 24, 320, 400)},
        {"icon at the bottom", QRect(1880, 1056, 24, 24), QRect(1584, 656, 320, 400)},
        {"icon near the left edge", QRect(4, 0, 24, 24), QRect(0, 24, 320, 400)},
        {"no icon geometry", QRect(), QRect(1600, 0, 320, 400)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuPanel::placement(size, c.icon, screen), c.expected) << c.name;
}
