#pragma once

#include <memory>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QString>

#include "app-tests/AppModelFixture.h"
#include "app-tests/ScreenFixture.h"
#include "app/shell/TrayIcon.h"
#include "app/shell/VeskographApp.h"

class QWidget;

namespace vesk::testing {

// Stands in for the desktop's tray, which never exists offscreen: keeps what it was given and can be clicked.
class FakeTray final : public TrayPresenter {
public:
    void setIcon(const QIcon& icon) override { icons.push_back(icon); }
    void setToolTip(const QString& text) override { toolTips.push_back(text); }
    void show() override { ++shows; }
    void click(const QRect& where = {}) { emit clicked(where); }

    std::vector<QIcon> icons;
    std::vector<QString> toolTips;
    int shows = 0;
};

// The running application over the real model on fakes of its layers (AppModelTest), without a desktop portal
// (a bus connection that is not connected) unless a test passes one, and with a fake tray or none.
struct ShellTest : AppModelTest {
    FakeTray* tray = nullptr; // owned by the application
    std::unique_ptr<VeskographApp> app;
    QPalette platformPalette;

    ShellTest();
    ~ShellTest() override;

    AppEnvironment environment(bool withTray);
    // Builds the application and lets the model's first poll pass end.
    VeskographApp& startApp(bool withTray);
    VeskographApp& startApp(AppEnvironment environment);
};

// An updater that never checks (this build names no feed), over the given defaults.
std::unique_ptr<Updater> quietUpdater(DefaultsStore& defaults);

// A connection to no bus at all: the application then finds no desktop portal.
QDBusConnection noBus();

} // namespace vesk::testing
