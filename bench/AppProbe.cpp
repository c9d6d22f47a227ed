// The application as AppStartBench measures it: the same entry as the program (runApplication), with the same
// libraries, plus two reports on standard output: "shown" when the main window's first show event arrives, and
// with --idle MS, "idle" that long after the first sync has ended. Then it waits to be ended.
#include <cstdio>
#include <cstring>

#include <QTimer>

#include "app/model/AppModel.h"
#include "app/shell/Entry.h"
#include "app/shell/VeskographApp.h"

using namespace vesk;

int main(int argc, char** argv)
{
    int idleMs = -1;
    if (argc == 3 && std::strcmp(argv[1], "--idle") == 0)
        idleMs = std::atoi(argv[2]);
    int qtArgc = 1;
    return runApplication(qtArgc, argv, LaunchOptions {}, [idleMs](VeskographApp& app) {
        QObject::connect(&app, &VeskographApp::mainWindowShown, &app, [] {
            static bool once = false;
            if (std::exchange(once, true))
                return;
            std::puts("shown");
            std::fflush(stdout);
        });
        if (idleMs < 0)
            return;
        auto* model = &app.model();
        QObject::connect(model, &AppModel::gateChanged, model, [model, idleMs] {
            static bool once = false;
            if (model->gate().isRunning() || !model->lastReport() || std::exchange(once, true))
                return;
            QTimer::singleShot(idleMs, [] {
                std::puts("idle");
                std::fflush(stdout);
            });
        });
    });
}
