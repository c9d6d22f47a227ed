// The application as AppStartBench measures it: the same entry as the program (runApplication), with the same
// libraries, plus reports on standard output: "shown" at the main window's first show event and "painted" once its
// first paint is done; with --idle MS, "idle" that long after the first sync has ended. With --tray the desktop's
// tray stands in as present: "tray" once the tray icon is set, and the main window is then opened (as a click or a
// second start would) on the line "open" on standard input, answered with "opened <ms>" from that request to its
// first paint. With --exit it ends right after "painted" (or "tray"), for timing whole processes. Otherwise it
// waits to be ended.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QElapsedTimer>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include "app/model/AppModel.h"
#include "app/shell/Entry.h"
#include "app/shell/MainView.h"
#include "app/shell/TrayIcon.h"
#include "app/shell/VeskographApp.h"

using namespace vesk;

namespace {

void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

// The desktop's tray, taken as present (offscreen or on a display without a tray host there is none): the icon
// goes to a QSystemTrayIcon as in the program, and the first one set is reported.
class ProbeTray final : public TrayPresenter {
public:
    explicit ProbeTray(bool exitAtIcon)
        : exitAtIcon_(exitAtIcon)
    { }

    void setIcon(const QIcon& icon) override
    {
        tray_.setIcon(icon);
        if (std::exchange(iconSet_, true))
            return;
        say("tray");
        if (exitAtIcon_)
            std::_Exit(0);
    }
    void setToolTip(const QString& text) override { tray_.setToolTip(text); }
    void show() override { tray_.show(); }

private:
    SystemTrayPresenter tray_;
    bool exitAtIcon_;
    bool iconSet_ = false;
};

// Reports the main window's first paint, once it is done.
class PaintWatcher : public QObject {
public:
    PaintWatcher(bool exitAtPaint, std::function<void()> painted)
        : exitAtPaint_(exitAtPaint)
        , painted_(std::move(painted))
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && painted_) {
            // Posted: it runs once the frame is painted and flushed.
            QMetaObject::invokeMethod(
                this,
                [this, painted = std::exchange(painted_, {})] {
                    painted();
                    if (exitAtPaint_)
                        std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool exitAtPaint_;
    std::function<void()> painted_;
};

} // namespace

int main(int argc, char** argv)
{
    int idleMs = -1;
    bool tray = false, exitAtPaint = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            idleMs = std::atoi(argv[++i]);
        tray = tray || std::strcmp(argv[i], "--tray") == 0;
        exitAtPaint = exitAtPaint || std::strcmp(argv[i], "--exit") == 0;
    }
    int qtArgc = 1;
    QElapsedTimer sinceOpen;
    const auto started = [&](VeskographApp& app) {
        QObject::connect(&app, &VeskographApp::mainWindowShown, &app, [&app, &sinceOpen, tray, exitAtPaint] {
            static bool once = false;
            if (std::exchange(once, true))
                return;
            say("shown");
            auto* watcher = new PaintWatcher(exitAtPaint, [&sinceOpen, tray] {
                if (!tray) {
                    say("painted");
                    return;
                }
                std::printf("opened %.3f\n", static_cast<double>(sinceOpen.nsecsElapsed()) / 1e6);
                std::fflush(stdout);
            });
            watcher->setParent(app.mainWindow());
            app.mainWindow()->installEventFilter(watcher);
        });
        if (tray) {
            auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
            QObject::connect(input, &QSocketNotifier::activated, &app, [&app, &sinceOpen, input] {
                char buffer[64];
                if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                    input->setEnabled(false);
                    return;
                }
                sinceOpen.start();
                app.openURLs();
            });
        }
        if (idleMs < 0)
            return;
        auto* model = &app.model();
        QObject::connect(model, &AppModel::gateChanged, model, [model, idleMs] {
            static bool once = false;
            if (model->gate().isRunning() || !model->lastReport() || std::exchange(once, true))
                return;
            QTimer::singleShot(idleMs, [] { say("idle"); });
        });
    };
    const auto configure = [tray, exitAtPaint](AppEnvironment& environment) {
        if (tray)
            environment.tray = std::make_unique<ProbeTray>(exitAtPaint);
    };
    return runApplication(qtArgc, argv, LaunchOptions {}, started, configure);
}
