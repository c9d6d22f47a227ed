// The baselines of AppStartBench, AppModelStallBench and WidgetHostBench: a bare Qt Widgets program. It shows one
// window of the main window's default size (or --size WxH), empty or (--label) with one line of text, and writes
// "shown" at the window's first show event and "painted" at its first paint; with --idle MS, "idle" that long after the
// first paint. With
// --tray it shows no window: it sets a tray icon and writes "tray". With --heartbeat it beats on a zero-interval
// timer from the line "start" on standard input and answers "stop" with "longest <ms>", its longest gap between
// two beats, then ends. With --exit it ends right after "painted" (or "tray"), for timing whole processes.
// Otherwise it waits to be ended.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

namespace {

void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

class FirstEvents : public QObject {
public:
    FirstEvents(int idleMs, bool exitAtPaint)
        : idleMs_(idleMs)
        , exitAtPaint_(exitAtPaint)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            say("shown");
        } else if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // Posted: it runs once the frame is painted and flushed.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    say("painted");
                    if (exitAtPaint_)
                        std::_Exit(0);
                },
                Qt::QueuedConnection);
            if (idleMs_ >= 0)
                QTimer::singleShot(idleMs_, [] { say("idle"); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int idleMs_;
    bool exitAtPaint_;
    bool shown_ = false;
    bool painted_ = false;
};

// Beats whenever the event loop is free; "start" and "stop" come on standard input.
class Heartbeat : public QObject {
public:
    Heartbeat()
        : input_(STDIN_FILENO, QSocketNotifier::Read)
    {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] {
            longestMs_ = std::max(longestMs_, static_cast<double>(sinceLast_.nsecsElapsed()) / 1e6);
            sinceLast_.restart();
        });
        connect(&input_, &QSocketNotifier::activated, this, [this] {
            char buffer[64];
            const auto got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            const std::string words(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
            if (words.find("start") != std::string::npos) {
                longestMs_ = 0;
                sinceLast_.start();
                timer_.start();
            }
            if (words.find("stop") != std::string::npos || got <= 0) {
                std::printf("longest %.3f\n", longestMs_);
                std::fflush(stdout);
                QCoreApplication::quit();
            }
        });
    }

private:
    QSocketNotifier input_;
    QTimer timer_;
    QElapsedTimer sinceLast_;
    double longestMs_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    int idleMs = -1;
    int width = 760, height = 620;
    bool label = false, tray = false, heartbeat = false, exitAtPaint = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            idleMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        label = label || std::strcmp(argv[i], "--label") == 0;
        tray = tray || std::strcmp(argv[i], "--tray") == 0;
        heartbeat = heartbeat || std::strcmp(argv[i], "--heartbeat") == 0;
        exitAtPaint = exitAtPaint || std::strcmp(argv[i], "--exit") == 0;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (tray) {
        QPixmap pixmap(22, 22);
        pixmap.fill(Qt::transparent);
        QPainter(&pixmap).fillRect(4, 4, 14, 14, Qt::black);
        QSystemTrayIcon icon;
        icon.setIcon(QIcon(pixmap));
        icon.show();
        say("tray");
        if (exitAtPaint)
            std::_Exit(0);
        return QApplication::exec();
    }
    QWidget window;
    FirstEvents watcher(idleMs, exitAtPaint);
    window.installEventFilter(&watcher);
    window.resize(width, height);
    if (label) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("A bare window with one line of text")));
    }
    window.show();
    if (heartbeat) {
        Heartbeat beats;
        return QApplication::exec();
    }
    return QApplication::exec();
}
