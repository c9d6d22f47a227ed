// The widget host's resident memory beside a separate bare Qt program (vesk-bare-window) showing one empty window
// of the large size, in five pairs taking turns at going first (medians, with the ratio's minimum and maximum):
//   programOverBare  the widget program itself (veskograph-widget --size large) over the snapshot below, and the
//                    bare program, each one second after its start (the goal: at most 1.3)
//   firstOverBare    the host in a fresh process of this benchmark program (which carries the benchmark library
//                    too) after its first entry, beside the bare program idle after its first paint
// then, in one more process of this program, after an hour of minute entries (61 entries, one reload) on a
// simulated clock and after a day (hourOverFirst, dayOverFirst: flat is 1).
// Beside it, the time to draw one large entry (its background and content) beside a bare fill of the same image.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QWidget>

#include "bench/Spread.h"
#include "snapshot/SharedSnapshot.h"
#include "views/WidgetContent.h"
#include "widget/VeskographWidget.h"
#include "widget/WidgetHost.h"

using namespace vesk;

namespace {

using vesk::bench::median;

const Instant kStart = instantFromUnixSeconds(1'741'355'040); // 2025-03-07 13:44 UTC

// A year of days in every panel, a quota, synced a few minutes before the start.
DashboardSnapshot snapshot()
{
    DashboardSnapshot s;
    s.generatedAt = kStart;
    s.login = "octo";
    s.tier = SnapshotTier::token;
    s.lastSuccessfulSync = kStart - Seconds {200};
    s.quota = DashboardSnapshot::Quota {"Daily vesk quota", 2, 5, "PRs opened", "all repositories", false, true, {}};
    s.writerBuild = BuildStamp::current();
    const CalendarDay today = *CalendarDay::make(2025, 3, 7);
    const auto days = [&](int n) {
        std::vector<DashboardSnapshot::Point> points;
        for (int i = 0; i < n; ++i)
            points.push_back({today.adding(i - n + 1), std::optional<std::int64_t>((i * 7 + 3) % 11), 4.5, i == n - 1});
        return points;
    };
    s.widgets = {{WidgetSize::small, WidgetHeadline::quota, Metric::prsOpened, ChartStyle::grid, days(7), 2},
        {WidgetSize::medium, WidgetHeadline::today, Metric::contributions, ChartStyle::grid, days(7), 4},
        {WidgetSize::large, WidgetHeadline::quota, Metric::prsOpened, ChartStyle::columns, days(90), 2}};
    return s;
}

// A process's resident size in kB ("self" or a pid), -1 when it cannot be read.
long residentKilobytesOf(const std::string& process)
{
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

long residentKilobytes()
{
    return residentKilobytesOf("self");
}

void settle(QWidget& window)
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
}

// One measurement, in this process: prints the resident sizes it was asked for, in kB, one a line.
int child(const std::string& mode, int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("vesk-widget-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    QApplication app(argc, argv);
    {
        SharedSnapshot::write(snapshot());
        Instant now = kStart;
        WidgetHostServices services = WidgetHostServices::standard();
        services.now = [&now] { return now; };
        services.open = [](const QUrl&) {};
        WidgetHost host({WidgetSize::large}, services);
        host.show();
        QWidget& window = *host.windows().front();
        settle(window);
        // As the bare program is measured: idle a moment after its first paint.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 300)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::printf("%ld\n", residentKilobytes());
        std::fflush(stdout);
        if (mode == "first")
            return 0;
        // Each minute: the clock moves on, the host looks, the window draws its entry.
        for (int minute = 1; minute <= 24 * 60; ++minute) {
            now += Seconds {60};
            host.recheck();
            settle(window);
            if (minute == 60)
                std::printf("%ld\n", residentKilobytes());
        }
        std::printf("%ld\n", residentKilobytes());
    }
    std::filesystem::remove_all(folder);
    return 0;
}

// Runs this program again as `--child mode` and reads the numbers it prints.
std::vector<long> measure(const char* mode)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        char self[] = "/proc/self/exe";
        char flag[] = "--child";
        std::string modeText = mode;
        char* arguments[] = {self, flag, modeText.data(), nullptr};
        ::execv(self, arguments);
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<long> values;
    std::istringstream lines(output);
    for (long value; lines >> value;)
        values.push_back(value);
    return values;
}

// The bare program's resident size once it is idle after its first paint; -1 when it failed.
long bareResidentKilobytes()
{
    QProcess bare;
    const QSize size = widgetFrameSize(WidgetSize::large).toSize();
    bare.start(QStringLiteral(VESK_BARE_WINDOW),
        {QStringLiteral("--size"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
            QStringLiteral("--idle"), QStringLiteral("300")});
    long resident = -1;
    while (resident < 0 && bare.waitForReadyRead(10000)) {
        while (bare.canReadLine())
            if (bare.readLine().startsWith("idle"))
                resident = residentKilobytesOf(std::to_string(bare.processId()));
    }
    bare.kill();
    bare.waitForFinished();
    return resident;
}

// The widget program's and the bare program's resident sizes one second after their start, the program over the
// shared snapshot in a folder of its own; -1 for one that failed.
std::pair<long, long> programAndBareKilobytes(bool programFirst)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("vesk-widget-program-" + std::to_string(::getpid()));
    const std::string data = (folder / "data").string();
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string kept = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    SharedSnapshot::write(snapshot());
    if (previous)
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(data));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((folder / "config").string()));
    const auto residentAfterASecond = [&env](const char* program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QString::fromLatin1(program), arguments);
        long resident = -1;
        if (process.waitForStarted(5000)) {
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < 1000)
                process.waitForFinished(static_cast<int>(1000 - timer.elapsed()));
            resident = residentKilobytesOf(std::to_string(process.processId()));
        }
        process.kill();
        process.waitForFinished();
        return resident;
    };
    const QSize size = widgetFrameSize(WidgetSize::large).toSize();
    const QStringList bareArguments {
        QStringLiteral("--size"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height())};
    long program = -1, bare = -1;
    if (programFirst)
        program = residentAfterASecond(VESK_WIDGET_PROGRAM, {QStringLiteral("--size"), QStringLiteral("large")});
    bare = residentAfterASecond(VESK_BARE_WINDOW, bareArguments);
    if (!programFirst)
        program = residentAfterASecond(VESK_WIDGET_PROGRAM, {QStringLiteral("--size"), QStringLiteral("large")});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return {program, bare};
}

void BM_HostResidentMemory(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> program, programBare, programRatio;
        for (int pair = 0; pair < 5; ++pair) {
            const auto [p, b] = programAndBareKilobytes(pair % 2 == 0);
            if (p <= 0 || b <= 0) {
                state.SkipWithError("the widget program or the bare program failed");
                return;
            }
            program.push_back(static_cast<double>(p));
            programBare.push_back(static_cast<double>(b));
            programRatio.push_back(static_cast<double>(p) / static_cast<double>(b));
        }
        state.counters["programKB"] = median(program);
        state.counters["programBareKB"] = median(programBare);
        state.counters["programOverBare"] = median(programRatio);
        state.counters["programOverBareMin"] = *std::min_element(programRatio.begin(), programRatio.end());
        state.counters["programOverBareMax"] = *std::max_element(programRatio.begin(), programRatio.end());

        std::vector<double> bare, first, ratio;
        for (int pair = 0; pair < 5; ++pair) {
            long b = -1;
            std::vector<long> host;
            if (pair % 2 == 0)
                b = bareResidentKilobytes();
            host = measure("first");
            if (pair % 2 == 1)
                b = bareResidentKilobytes();
            if (b <= 0 || host.size() != 1) {
                state.SkipWithError("a measuring process failed");
                return;
            }
            bare.push_back(static_cast<double>(b));
            first.push_back(static_cast<double>(host[0]));
            ratio.push_back(static_cast<double>(host[0]) / static_cast<double>(b));
        }
        const auto day = measure("day");
        if (day.size() != 3) {
            state.SkipWithError("a measuring process failed");
            return;
        }
        state.counters["bareWindowKB"] = median(bare);
        state.counters["firstEntryKB"] = median(first);
        state.counters["firstOverBare"] = median(ratio);
        state.counters["firstOverBareMin"] = *std::min_element(ratio.begin(), ratio.end());
        state.counters["firstOverBareMax"] = *std::max_element(ratio.begin(), ratio.end());
        state.counters["afterHourKB"] = static_cast<double>(day[1]);
        state.counters["afterDayKB"] = static_cast<double>(day[2]);
        state.counters["hourOverFirst"] = static_cast<double>(day[1]) / static_cast<double>(day[0]);
        state.counters["dayOverFirst"] = static_cast<double>(day[2]) / static_cast<double>(day[0]);
    }
}

QImage canvas(qreal ratio)
{
    QImage image((widgetFrameSize(WidgetSize::large) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void BM_DrawLargeEntry(benchmark::State& state)
{
    const qreal ratio = static_cast<qreal>(state.range(0));
    const SnapshotEntry entry {kStart, std::make_shared<const DashboardSnapshot>(snapshot())};
    const WidgetEntryStyle style = widgetEntryStyle(entry.snapshot.get(), QApplication::palette());
    const WidgetContent content = widgetEntryContent(entry, WidgetSize::large);
    const ViewContext context = style.context();
    const QRectF frame(QPointF(0, 0), widgetFrameSize(WidgetSize::large));
    QImage image = canvas(ratio);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.fillRect(frame, style.look.background);
        paintWidget(painter, frame, content, context);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_DrawBareFill(benchmark::State& state)
{
    const qreal ratio = static_cast<qreal>(state.range(0));
    const QRectF frame(QPointF(0, 0), widgetFrameSize(WidgetSize::large));
    QImage image = canvas(ratio);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(frame, QColor(0xE9, 0xE9, 0xEB));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_HostResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBareFill)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLargeEntry)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
