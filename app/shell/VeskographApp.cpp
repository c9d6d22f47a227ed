#include "app/shell/VeskographApp.h"

#include <malloc.h>

#include <QDesktopServices>
#include <QEvent>
#include <QSystemTrayIcon>
#include <QUrl>

#include "app/model/AppModel.h"
#include "app/panel/MenuPanel.h"
#include "app/shell/Appearance.h"
#include "app/shell/CachePurge.h"
#include "app/shell/DesktopSettings.h"
#include "app/shell/MainView.h"
#include "app/shell/TrayIcon.h"
#include "app/shell/UpdateDialog.h"
#include "github/CurlTransport.h"
#include "github/PublicDocument.h"
#include "platform/LoginItem.h"
#include "platform/UpdateFeed.h"

namespace vesk {

AppEnvironment AppEnvironment::production()
{
    AppEnvironment environment;
    environment.services = AppServices::production();
    environment.services.unregisterLoginItem = [] { return LoginItem::unregisterIfRegistered(); };
    // Only the feed's own size is ever read; no token or cookie is sent.
    auto transport = std::make_shared<CurlTransport>(UpdateFeed::kMaxFeedBytes);
    environment.fetchFeed = [transport](const std::string& url, std::stop_token stop) {
        return fetchPublicDocument(*transport, url, std::move(stop));
    };
    environment.openURL
        = [](const std::string& url) { return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
    if (QSystemTrayIcon::isSystemTrayAvailable())
        environment.tray = std::make_unique<SystemTrayPresenter>();
    return environment;
}

VeskographApp::VeskographApp(AppEnvironment environment, QObject* parent)
    : QObject(parent)
    , environment_(std::move(environment))
{
    trimmer_.setMaxThreadCount(1);
    trimmer_.setExpiryTimeout(2000);
    purgeURLCache();
    model_ = std::make_unique<AppModel>(environment_.services);
    model_->setOpenWindowAction([this](const std::string& id) { openWindow(id); });
    connect(model_.get(), &AppModel::applicationActivationRequested, this, &VeskographApp::activateMainWindow);
    // A sync parses and builds a lot that it frees again; give those pages back while the program sits idle.
    // Trimming walks every arena, which takes milliseconds after a large sync: not on the GUI thread.
    connect(model_.get(), &AppModel::gateChanged, this, [this] {
        if (!model_->gate().isRunning())
            trimmer_.start([] { ::malloc_trim(0); });
    });
    updater_ = std::make_unique<Updater>(
        model_->defaults(), environment_.fetchFeed, environment_.openURL, environment_.updaterSettings);

    loginItem_ = std::make_unique<LoginItem>(environment_.loginItem);

    desktop_ = std::make_unique<DesktopSettings>(environment_.bus);
    appearance_ = std::make_unique<AppearanceController>(*model_, *desktop_, environment_.platformPalette);
    updateDialog_ = std::make_unique<UpdateDialog>(*updater_);
    appearance_->attach(*updateDialog_);
    tray_ = std::move(environment_.tray);
    if (tray_) {
        label_ = std::make_unique<MenuBarLabel>(*model_, *appearance_, *tray_);
        connect(tray_.get(), &TrayPresenter::clicked, this, &VeskographApp::togglePanel);
    }
}

VeskographApp::~VeskographApp()
{
    // The windows read the model: they go first.
    delete panel_;
    delete mainWindow_;
}

void VeskographApp::start()
{
    // A first start has nothing to show in the tray yet: the window opens, on Settings, where it is set up.
    const bool nothingSetUp = model_->account().empty() && model_->tokens().empty();
    if (!tray_ || nothingSetUp)
        model_->showMainWindow();
}

ScreenServices VeskographApp::screenServices()
{
    return {*model_, *updater_, *loginItem_, [this] { quit(); }};
}

void VeskographApp::openURLs()
{
    model_->showMainWindow();
}

void VeskographApp::openWindow(const std::string& id)
{
    if (id != AppModel::kMainWindowID)
        return;
    MainView* window = mainWindow_;
    if (window == nullptr) {
        window = new MainView(screenServices());
        // With a tray a closed window is gone, and the next one starts afresh; without, closing it quits.
        window->setAttribute(Qt::WA_DeleteOnClose, hasTray());
        window->installEventFilter(this);
        appearance_->attach(*window);
        mainWindow_ = window;
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
}

void VeskographApp::activateMainWindow()
{
    if (!mainWindow_)
        return;
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void VeskographApp::togglePanel(const QRect& where)
{
    MenuPanel* panel = panel_;
    if (panel == nullptr) {
        MenuPanelOptions options;
        options.quit = [this] { quit(); };
        panel = new MenuPanel(*model_, *updater_, std::move(options));
        appearance_->attach(*panel);
        panel_ = panel;
    }
    if (panel->isVisible())
        panel->dismiss();
    else if (!panel->takeClosingPress())
        panel->popup(where);
}

void VeskographApp::quit()
{
    emit quitRequested();
}

bool VeskographApp::eventFilter(QObject* watched, QEvent* event)
{
    // The event first: a window being destroyed passes its children's removal through here, and is no MainView
    // any more to compare with.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Close) && watched == mainWindow_) {
        if (type == QEvent::Show && !event->spontaneous())
            emit mainWindowShown();
        else if (type == QEvent::Close && !hasTray())
            emit quitRequested();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vesk
