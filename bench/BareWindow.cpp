// The baseline of AppStartBench: a bare Qt Widgets program that shows one empty window. It writes "shown" when
// the window's first show event arrives and, with --idle MS, "idle" that long after; then it waits to be ended.
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(int idleMs)
        : idleMs_(idleMs)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            std::puts("shown");
            std::fflush(stdout);
            if (idleMs_ >= 0)
                QTimer::singleShot(idleMs_, [] {
                    std::puts("idle");
                    std::fflush(stdout);
                });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int idleMs_;
    bool shown_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    int idleMs = -1;
    if (argc == 3 && std::strcmp(argv[1], "--idle") == 0)
        idleMs = std::atoi(argv[2]);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QWidget window;
    ShowWatcher watcher(idleMs);
    window.installEventFilter(&watcher);
    window.resize(760, 620);
    window.show();
    return QApplication::exec();
}
