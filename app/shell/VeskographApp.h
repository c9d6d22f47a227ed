#pragma once

#include <memory>

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QThreadPool>

#include "app/model/AppServices.h"
#include "app/panel/MenuPanel.h"
#include "app/shell/MainView.h"
#include "app/shell/TrayIcon.h"
#include "platform/LoginItem.h"
#include "platform/Updater.h"

namespace vesk {

class AppModel;
class AppearanceController;
class DesktopSettings;
class MenuBarLabel;
class UpdateDialog;

// Everything the running application is built on. production() gives the real layers; tests pass fakes.
struct AppEnvironment {
    AppServices services;
    Updater::Fetch fetchFeed;
    Updater::OpenURL openURL;
    UpdaterSettings updaterSettings;
    // The program's entry in the desktop's startup applications.
    LoginItem::Location loginItem = LoginItem::Location::standard();
    // None: the desktop has no tray, so the main window opens at start and closing it quits.
    std::unique_ptr<TrayPresenter> tray;
    // Where the desktop portal is asked for the colour scheme and animations.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The palette the platform gave the application, for "system" when the desktop states no scheme.
    QPalette platformPalette;

    // The real layers, the feed fetched over curl without any credential, pages opened in the browser, the
    // desktop's tray when it has one. Needs the application object.
    static AppEnvironment production();
};

// The running application: it empties the HTTP cache folder, creates the one model (handing it its window
// opener at once, tray or not) and the one updater, then its two scenes: the main window, made when it is
// opened and, with a tray, gone again when it is closed; and the tray icon with its panel. Every scene follows
// the appearance settings.
class VeskographApp : public QObject {
    Q_OBJECT

public:
    explicit VeskographApp(AppEnvironment environment, QObject* parent = nullptr);
    ~VeskographApp() override;

    AppModel& model() { return *model_; }
    Updater& updater() { return *updater_; }
    LoginItem& loginItem() { return *loginItem_; }
    // The shell's services for the screens.
    ScreenServices screenServices();
    AppearanceController& appearance() { return *appearance_; }
    DesktopSettings& desktop() { return *desktop_; }
    bool hasTray() const { return tray_ != nullptr; }
    TrayPresenter* tray() { return tray_.get(); }
    // None while closed.
    MainView* mainWindow() const { return mainWindow_; }
    MenuPanel* panel() const { return panel_; }
    // Shows the results of the checks for updates the user asks for.
    UpdateDialog& updateDialog() const { return *updateDialog_; }

    // Shows the scenes: without a tray, or with nothing set up yet, the main window opens.
    void start();
    // URLs handed to the application (another start, the widget's link): their content is never read; the main
    // window opens and comes to the front.
    void openURLs();
    // Opens the panel at the tray icon, or closes it when it is open (also when the press of this same click
    // closed it already).
    void togglePanel(const QRect& where);
    // Ends the program: the event loop is asked to quit, and the model, going last, stops its worker before the
    // thread is joined.
    void quit();

signals:
    // The main window came on screen (each time it is opened).
    void mainWindowShown();
    // The user quit, or without a tray closed the main window (nothing could show it again).
    void quitRequested();

private:
    void openWindow(const std::string& id);
    void activateMainWindow();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppEnvironment environment_;
    // One thread for the heap trim after a sync, gone again soon after; it outlives the model, which signals it.
    QThreadPool trimmer_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<LoginItem> loginItem_;
    std::unique_ptr<UpdateDialog> updateDialog_;
    std::unique_ptr<DesktopSettings> desktop_;
    std::unique_ptr<AppearanceController> appearance_;
    std::unique_ptr<TrayPresenter> tray_;
    std::unique_ptr<MenuBarLabel> label_;
    QPointer<MainView> mainWindow_;
    QPointer<MenuPanel> panel_;
};

} // namespace vesk
