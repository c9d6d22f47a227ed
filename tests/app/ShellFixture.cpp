/*
 * Builds the application under test on fakes and brings it to rest before a test touches it.
 * Starting it moves an environment into a new application, then turns the event loop until the
 * model's gate is idle. The palette belongs to the whole process, so it is copied at construction
 * and put back at the end.
 */
#include "app-tests/ShellFixture.h"

#include <QApplication>
#include <QWidget>

#include "app/shell/MainView.h"

namespace vesk::testing {

ShellTest::ShellTest()
    : platformPalette(QApplication::palette())
{ }

ShellTest::~ShellTest()
{
    // Left to member destruction, the application would still exist while the palette is put back.
    app.reset();
    QApplication::setPalette(platformPalette);
}

AppEnvironment ShellTest::environment(bool withTray)
{
    AppEnvironment environment;
    environment.services = services();
    environment.fetchFeed = [](const std::string&, std::stop_token) { return std::optional<std::string>(); };
    environment.openURL = [](const std::string&) { return false; };
    environment.updaterSettings.feedURL.clear(); // no checks
    if (withTray) {
        auto fake = std::make_unique<FakeTray>();
        // Taken before the move, which leaves `fake` null; this pointer only borrows the tray.
        tray = fake.get();
        environment.tray = std::move(fake);
    }
    environment.bus = noBus();
    environment.platformPalette = platformPalette;
    return environment;
}

VeskographApp& ShellTest::startApp(bool withTray)
{
    return startApp(environment(withTray));
}

VeskographApp& ShellTest::startApp(AppEnvironment environment)
{
    app = std::make_unique<VeskographApp>(std::move(environment));
    app->start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(processEventsUntil([this] { return !app->model().gate().isRunning(); }));
    return *app;
}

std::unique_ptr<Updater> quietUpdater(DefaultsStore& defaults)
{
    UpdaterSettings settings;
    settings.feedURL.clear();
    return std::make_unique<Updater>(
        defaults, [](const std::string&, std::stop_token) { return std::optional<std::string>(); },
        [](const std::string&) { return false; }, settings);
}

QDBusConnection noBus()
{
    return QDBusConnection(QStringLiteral("vesk-no-bus"));
}

} // namespace vesk::testing
