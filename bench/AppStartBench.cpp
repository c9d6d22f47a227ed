// The application beside bare Qt Widgets programs (vesk-bare-window), each started as a process, taking turns in
// the same run, in temporary XDG folders with the runtime folder on tmpfs (as a desktop's is: the guard's lock is
// written there). The start benchmarks run offscreen and, when a display is set (run under Xvfb), on X (xcb);
// idleMemory runs on the platform of QT_QPA_PLATFORM (offscreen when unset).
// On X the benchmark holds a connection of its own for the whole run, as a desktop's other clients do: an X server
// that loses its last client resets itself, and a start during that reset, or right after another client's exit,
// pays a fixed 25 to 35 ms that has nothing to do with the program. Before every start, of either program, it
// pauses and makes one round trip to the server, so that each start meets a settled server.
// Ratios are taken pair by pair; each counter is a median, with its minimum and maximum beside it.
//   startToFirstPaint  a returning user's start: a username and a token in the keyring, the default metric, a
//                      first start before has synced a year of history (400 days, 600 pull requests) into the
//                      cache and the shared snapshot. From starting the process to the end of the main window's
//                      first paint (offscreen there is no tray, so it opens at start), beside a bare window with
//                      one line of text (overLabel, the goal: at most 1.5) and an empty one (overEmpty).
//   startToTrayIcon    the same start with the tray taken as present: to the tray icon being set, beside a bare
//                      program that sets one (overBareTray, the goal: at most 1.5); then the main window, built
//                      only now, opened as a click would: openMs from that request to its first paint, beside the
//                      bare window's start to its first paint (openOverLabelStart).
//   idleMemory         resident memory (VmRSS) ten seconds after the first sync of that history, the bare window
//                      ten seconds after its first paint: appMiB, bareMiB, overBare (the goal: at most 2), and the
//                      anonymous part (heap, stacks, the window's backing store, the libraries' written data):
//                      appAnonMiB, bareAnonMiB, anonOverBare (the goal: at most 1.6). The rest is pages of mapped
//                      files, mostly the shared libraries' code as far as it was touched.
// Needs a keyring: tests/platform/run-with-session-bus.sh --keyring build/bench/AppStartBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#ifdef VESK_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include "app/model/AppModel.h"
#include "bench/ProgramEnvironment.h"
#include "bench/Spread.h"
#include "platform/FileDefaultsStore.h"
#include "platform/KeyringSecretStore.h"
#include "platform/TokenStore.h"
#include "settings/DashboardSettings.h"
#include "support/FakeGitHub.h"
#include "support/SimulatedGitHub.h"
#include "support/TempDir.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const std::string kToken = "github_pat_11AAAAAAA0startbench";
constexpr int kIdleMs = 10000;
constexpr int kPairs = 15;
constexpr unsigned long kSettleMs = 300;

// The benchmark's own client of the X server: held open for the run, and asked for one round trip before each
// start, after a pause for what the last program's exit left the server to do.
class XServer {
public:
    static XServer& instance()
    {
        static XServer server;
        return server;
    }

    bool available() const
    {
#ifdef VESK_HAVE_XCB
        return connection_ != nullptr;
#else
        return false;
#endif
    }

    void settle()
    {
        QThread::msleep(kSettleMs);
#ifdef VESK_HAVE_XCB
        if (connection_ != nullptr)
            std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
#endif
    }

private:
    XServer()
    {
#ifdef VESK_HAVE_XCB
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
        }
#endif
    }
    ~XServer()
    {
#ifdef VESK_HAVE_XCB
        if (connection_ != nullptr)
            xcb_disconnect(connection_);
#endif
    }

#ifdef VESK_HAVE_XCB
    xcb_connection_t* connection_ = nullptr;
#endif
};

// A runtime folder on tmpfs (0700, as mkdtemp makes it), removed with everything in it.
class RuntimeFolder {
public:
    RuntimeFolder()
    {
        std::string pattern = "/dev/shm/vesk-run-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~RuntimeFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Fresh folders and the simulated GitHub for one returning user.
struct World {
    TempDir home;
    RuntimeFolder runtime;
    FakeGitHub server;
    SimulatedGitHub github {server};

    World()
    {
        github.addAccount("octo", kToken);
        const Instant to = currentInstant() - Seconds {3600};
        github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(600, to - Seconds {400 * 86400.0}, to));
    }

    // On `platform`, or on QT_QPA_PLATFORM's (offscreen when unset) when empty.
    QProcessEnvironment environment(const QString& platform = {}) const
    {
        return bench::programEnvironment(home.path(), runtime.path(), server, platform);
    }

    // The username and the token in the keyring, as the application would have saved them.
    bool configure() const
    {
        FileDefaultsStore defaults(home.path() / "config" / "veskograph" / "defaults.json");
        DashboardSettings settings;
        settings.login = "octo";
        if (!defaults.setValue(AppModel::kSettingsKey, settings.encoded()).ok())
            return false;
        KeyringSecretStore secrets;
        return TokenStore(defaults, secrets).add(kToken, "Bench").ok();
    }
};

struct Resident {
    double totalMiB = 0;
    double anonymousMiB = 0;
};

Resident resident(qint64 pid)
{
    Resident resident;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const auto mebibytes = [](const std::string& line) { return std::stod(line.substr(line.find(':') + 1)) / 1024.0; };
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            resident.totalMiB = mebibytes(line);
        else if (line.starts_with("RssAnon:"))
            resident.anonymousMiB = mebibytes(line);
    }
    return resident;
}

// One started program, read line by line; on X, started on a settled server.
class Started {
public:
    Started(const char* program, const QStringList& arguments, const QProcessEnvironment& env)
    {
        if (env.value(QStringLiteral("QT_QPA_PLATFORM")) == QStringLiteral("xcb"))
            XServer::instance().settle();
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        timer_.start();
        process_.start(QString::fromLatin1(program), arguments);
    }
    ~Started()
    {
        process_.kill();
        process_.waitForFinished();
    }

    // Milliseconds from the start until a line beginning with `prefix` came (its rest in `rest`); none on time-out.
    std::optional<double> until(const QByteArray& prefix, int timeoutMs, QByteArray* rest = nullptr)
    {
        while (timer_.elapsed() < timeoutMs) {
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                if (line.startsWith(prefix)) {
                    if (rest)
                        *rest = line.mid(prefix.size()).trimmed();
                    return static_cast<double>(timer_.nsecsElapsed()) / 1e6;
                }
            }
            if (process_.state() == QProcess::NotRunning)
                return std::nullopt;
            process_.waitForReadyRead(20);
        }
        return std::nullopt;
    }

    void write(const char* line) { process_.write(line); }
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
    QElapsedTimer timer_;
};

std::optional<double> timeTo(
    const char* program, const QStringList& arguments, const QProcessEnvironment& env, const QByteArray& line)
{
    Started started(program, arguments, env);
    return started.until(line, 30000);
}

// A returning user's folders: configured, then a first start that syncs and is ended once idle.
std::optional<World*> returningUser(benchmark::State& state, World& world)
{
    if (!world.configure()) {
        state.SkipWithError("no keyring: run under tests/platform/run-with-session-bus.sh --keyring");
        return std::nullopt;
    }
    Started first(VESK_APP_PROBE, {QStringLiteral("--idle"), QStringLiteral("500")}, world.environment());
    if (!first.until("idle", 120000)) {
        state.SkipWithError("the first start did not sync");
        return std::nullopt;
    }
    return &world;
}

// Whether the start benchmarks can run on `platform`; skips the benchmark when not.
bool platformAvailable(benchmark::State& state, const QString& platform)
{
    if (platform != QStringLiteral("xcb") || XServer::instance().available())
        return true;
    state.SkipWithError("no X display: run under xvfb-run to measure on X");
    return false;
}

void startToFirstPaint(benchmark::State& state, const char* platformName)
{
    const QString platform = QString::fromLatin1(platformName);
    if (!platformAvailable(state, platform))
        return;
    for (auto _ : state) {
        World world;
        if (!returningUser(state, world))
            return;
        const auto env = world.environment(platform);
        std::vector<double> app, label, empty, overLabel, overEmpty;
        for (int i = 0; i < kPairs; ++i) {
            // Taking turns at going first.
            std::optional<double> a, l, e;
            if (i % 2 == 0) {
                a = timeTo(VESK_APP_PROBE, {}, env, "painted");
                l = timeTo(VESK_BARE_WINDOW, {QStringLiteral("--label")}, env, "painted");
                e = timeTo(VESK_BARE_WINDOW, {}, env, "painted");
            } else {
                e = timeTo(VESK_BARE_WINDOW, {}, env, "painted");
                l = timeTo(VESK_BARE_WINDOW, {QStringLiteral("--label")}, env, "painted");
                a = timeTo(VESK_APP_PROBE, {}, env, "painted");
            }
            if (!a || !l || !e) {
                state.SkipWithError("a program did not paint its window");
                return;
            }
            app.push_back(*a);
            label.push_back(*l);
            empty.push_back(*e);
            overLabel.push_back(*a / *l);
            overEmpty.push_back(*a / *e);
        }
        bench::reportSpread(state, "appMs", app);
        bench::reportSpread(state, "labelMs", label);
        bench::reportSpread(state, "emptyMs", empty);
        bench::reportSpread(state, "overLabel", overLabel);
        bench::reportSpread(state, "overEmpty", overEmpty);
    }
}

void startToTrayIcon(benchmark::State& state, const char* platformName)
{
    const QString platform = QString::fromLatin1(platformName);
    if (!platformAvailable(state, platform))
        return;
    for (auto _ : state) {
        World world;
        if (!returningUser(state, world))
            return;
        const auto env = world.environment(platform);
        const QStringList tray {QStringLiteral("--tray")};
        std::vector<double> app, bare, overBare, open, label, openOverLabel;
        for (int i = 0; i < kPairs; ++i) {
            std::optional<double> b, l, a, o;
            const auto runApp = [&] {
                Started started(VESK_APP_PROBE, tray, env);
                a = started.until("tray", 30000);
                if (!a)
                    return;
                started.write("open\n");
                QByteArray ms;
                if (started.until("opened", 30000, &ms))
                    o = ms.toDouble();
            };
            if (i % 2 == 0)
                runApp();
            b = timeTo(VESK_BARE_WINDOW, tray, env, "tray");
            l = timeTo(VESK_BARE_WINDOW, {QStringLiteral("--label")}, env, "painted");
            if (i % 2 == 1)
                runApp();
            if (!a || !o || !b || !l) {
                state.SkipWithError("a program did not set its icon or paint its window");
                return;
            }
            app.push_back(*a);
            bare.push_back(*b);
            overBare.push_back(*a / *b);
            open.push_back(*o);
            label.push_back(*l);
            openOverLabel.push_back(*o / *l);
        }
        bench::reportSpread(state, "appMs", app);
        bench::reportSpread(state, "bareTrayMs", bare);
        bench::reportSpread(state, "overBareTray", overBare);
        bench::reportSpread(state, "openMs", open);
        bench::reportSpread(state, "labelStartMs", label);
        bench::reportSpread(state, "openOverLabelStart", openOverLabel);
    }
}

void idleMemory(benchmark::State& state)
{
    std::vector<double> app, bare, over, appAnon, bareAnon, anonOver;
    for (auto _ : state) {
        World world;
        if (!world.configure()) {
            state.SkipWithError("no keyring: run under tests/platform/run-with-session-bus.sh --keyring");
            return;
        }
        const QStringList idle {QStringLiteral("--idle"), QString::number(kIdleMs)};
        const auto env = world.environment();
        Started appRun(VESK_APP_PROBE, idle, env);
        Started bareRun(VESK_BARE_WINDOW, idle, env);
        if (!appRun.until("idle", 120000) || !bareRun.until("idle", 60000)) {
            state.SkipWithError("a program did not become idle");
            return;
        }
        const auto a = resident(appRun.pid());
        const auto b = resident(bareRun.pid());
        app.push_back(a.totalMiB);
        bare.push_back(b.totalMiB);
        over.push_back(a.totalMiB / b.totalMiB);
        appAnon.push_back(a.anonymousMiB);
        bareAnon.push_back(b.anonymousMiB);
        anonOver.push_back(a.anonymousMiB / b.anonymousMiB);
    }
    bench::reportSpread(state, "appMiB", app);
    bench::reportSpread(state, "bareMiB", bare);
    bench::reportSpread(state, "overBare", over);
    bench::reportSpread(state, "appAnonMiB", appAnon);
    bench::reportSpread(state, "bareAnonMiB", bareAnon);
    bench::reportSpread(state, "anonOverBare", anonOver);
}

} // namespace

BENCHMARK_CAPTURE(startToFirstPaint, offscreen, "offscreen")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startToFirstPaint, x11, "xcb")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startToTrayIcon, offscreen, "offscreen")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startToTrayIcon, x11, "xcb")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(idleMemory)->Iterations(5)->Unit(benchmark::kMillisecond);
