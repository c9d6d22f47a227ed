#include "app/shell/Entry.h"

#include <cstdio>
#include <future>
#include <iostream>

#include <dlfcn.h>

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>

#include "app/shell/SingleInstance.h"
#include "app/shell/VeskographApp.h"
#include "model/BuildStamp.h"
#include "model/TimeZone.h"
#include "views/ControlStyle.h"

namespace vesk {

namespace {

// The program's icon, its files read when something first asks the icon for a picture or its sizes (a window
// manager's icon property), not at start: reading them decodes every size and loads the image format plugins.
class ProgramIconEngine final : public QIconEngine {
public:
    ProgramIconEngine() = default;
    ProgramIconEngine(const ProgramIconEngine&) = default;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

private:
    const QIcon& icon()
    {
        if (icon_.isNull()) {
            for (const char* size : {"32x32", "64x64", "256x256"})
                icon_.addFile(QStringLiteral(":/icons/%1/org.veskograph.Veskograph.png").arg(QLatin1String(size)));
        }
        return icon_;
    }

    QIcon icon_;
};

} // namespace

LaunchOptions parseLaunchArguments(const std::vector<std::string>& arguments)
{
    LaunchOptions options;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.action = LaunchOptions::Action::help;
        } else if (argument == "--version") {
            options.action = LaunchOptions::Action::version;
        } else if (argument.starts_with("-")) {
            return {LaunchOptions::Action::error, false, "unknown option " + argument};
        } else {
            options.openWindow = true;
        }
    }
    return options;
}

std::string usageText()
{
    return "Usage: veskograph [--help | --version] [URL...]\n"
           "Measures one GitHub account's daily output and keeps it in view in the tray.\n"
           "A URL such as veskograph://open only brings up the main window.\n";
}

int runApplication(int argc, char** argv, const LaunchOptions& options,
    const std::function<void(VeskographApp&)>& started, const std::function<void(AppEnvironment&)>& configure)
{
    switch (options.action) {
    case LaunchOptions::Action::help:
        std::cout << usageText();
        return 0;
    case LaunchOptions::Action::version:
        std::cout << "veskograph " << BuildStamp::current().summary() << "\n";
        return 0;
    case LaunchOptions::Action::error:
        std::cerr << "veskograph: " << options.error << "\n" << usageText();
        return 2;
    case LaunchOptions::Action::run:
        break;
    }

    // The model's first zone lookup would load the tz database; loaded beside Qt's own start, it is ready by
    // then. Joined when this returns.
    const auto zones = std::async(std::launch::async, [] { TimeZone::preload(); });
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veskograph"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veskograph"));
    QApplication::setApplicationVersion(QString::fromStdString(BuildStamp::current().version));
    QApplication::setDesktopFileName(QStringLiteral("org.veskograph.Veskograph"));
    QApplication::setWindowIcon(QIcon(new ProgramIconEngine));
    // The application decides when to quit: with a tray, closing the window keeps it running.
    QApplication::setQuitOnLastWindowClosed(false);

    // First of all: two copies would overwrite each other's settings and tokens.
    SingleInstance instance;
    const SingleInstance::Claim claim = instance.claim();
    if (claim.role == SingleInstance::Role::forwarded)
        return 0;
    if (claim.role == SingleInstance::Role::failed) {
        std::cerr << "veskograph: " << claim.problem
                  << "; Veskograph does not start unguarded, as two copies would overwrite each other's settings\n";
        return 1;
    }

    // The first text a window measures would load fontconfig's configuration (every XML file of it) and its
    // caches: loaded beside the model's start instead. Only once this copy runs (a forwarding copy draws nothing),
    // and joined before the application object goes, whose font database frees fontconfig's configuration.
    // Fontconfig is thread-safe; the one Qt links is already mapped, and a Qt without it leaves nothing to load.
    const auto fonts = std::async(std::launch::async, [] {
        if (auto* init = reinterpret_cast<int (*)()>(::dlsym(RTLD_DEFAULT, "FcInit")))
            init();
    });
    QApplication::setStyle(makeControlStyle());
    AppEnvironment environment = AppEnvironment::production();
    for (const auto& problem : environment.services.problems)
        std::cerr << "veskograph: " << problem << "\n";
    environment.platformPalette = QApplication::palette();
    if (configure)
        configure(environment);
    VeskographApp app(std::move(environment));
    QObject::connect(&instance, &SingleInstance::openRequested, &app, &VeskographApp::openURLs);
    // exit(), not quit(): Qt 6's quit() first asks every window to close and gives up when one refuses, as the
    // removal sheet does (it can only be left by quitting).
    QObject::connect(
        &app, &VeskographApp::quitRequested, &application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    if (started)
        started(app);
    app.start();
    if (options.openWindow)
        app.openURLs();
    return QApplication::exec();
}

} // namespace vesk
