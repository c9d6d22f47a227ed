// The application beside a bare Qt Widgets program that shows one empty window (vesk-bare-window), both started
// as processes in the same run, offscreen, in fresh temporary XDG folders:
//   startToWindow   from starting the process to the first show event of its window: the application's main
//                   window (offscreen there is no tray, so it opens at start) after the single-instance guard,
//                   the cache purge, the model (settings, cache, first snapshot), the updater and the
//                   appearance. A start of an installed program: a first start before the measured one has
//                   made the defaults, the cache and the shared snapshot. Reports appMs, bareMs and appOverBare
//                   (the goal: at most 1.5).
//   idleMemory      resident memory (VmRSS) two seconds after the first sync of a year of history against the
//                   simulated GitHub on loopback (a token in the keyring, 600 pull requests over 400 days), the
//                   bare program two seconds after its window showed. Reports appMiB, bareMiB and appOverBare
//                   (the goal: at most 2), and of those appAnonMiB and bareAnonMiB, the anonymous part (heap,
//                   stacks, the window's backing store, the libraries' written data); the rest is pages of
//                   mapped files, mostly the shared libraries' code as far as it was touched. Needs a keyring:
//                   tests/platform/run-with-session-bus.sh --keyring build/bench/AppStartBench
#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "app/model/AppModel.h"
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
constexpr int kIdleMs = 2000;

// Fresh folders and the simulated GitHub for one start.
struct World {
    TempDir home;
    FakeGitHub server;
    SimulatedGitHub github {server};

    World()
    {
        github.addAccount("octo", kToken);
        const Instant to = currentInstant() - Seconds {3600};
        github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(600, to - Seconds {400 * 86400.0}, to));
        std::filesystem::create_directories(home.path() / "run");
        std::filesystem::permissions(home.path() / "run", std::filesystem::perms::owner_all);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const auto set = [&](const char* name, const std::filesystem::path& value) {
            env.insert(QString::fromLatin1(name), QString::fromStdString(value.string()));
        };
        set("XDG_CONFIG_HOME", home.path() / "config");
        set("XDG_DATA_HOME", home.path() / "data");
        set("XDG_CACHE_HOME", home.path() / "cache");
        set("XDG_RUNTIME_DIR", home.path() / "run");
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VESKOGRAPH_GITHUB_API_URL"), QString::fromStdString(server.apiBaseURL()));
        env.insert(QStringLiteral("VESKOGRAPH_GITHUB_WEB_URL"), QString::fromStdString(server.webBaseURL()));
        return env;
    }

    // The username and, when `withToken`, the token in the keyring, as the application would have saved them.
    bool configure(bool withToken) const
    {
        FileDefaultsStore defaults(home.path() / "config" / "veskograph" / "defaults.json");
        DashboardSettings settings;
        settings.login = "octo";
        settings.metric = Metric::prsMerged;
        if (!defaults.setValue(AppModel::kSettingsKey, settings.encoded()).ok())
            return false;
        if (!withToken)
            return true;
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

struct Run {
    double ms = 0;
    Resident resident;
};

// Starts the program and waits for the line; the time until it came and, at that moment, the resident memory.
std::optional<Run> runUntil(const char* program, const QStringList& arguments, const QProcessEnvironment& env,
    const QByteArray& line, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(QString::fromLatin1(program), arguments);
    std::optional<Run> run;
    QByteArray output;
    while (!run && timer.elapsed() < timeoutMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
        if (output.split('\n').contains(line))
            run = Run {static_cast<double>(timer.nsecsElapsed()) / 1e6, resident(process.processId())};
    }
    process.kill();
    process.waitForFinished();
    return run;
}

void startToWindow(benchmark::State& state)
{
    double app = 0, bare = 0;
    int runs = 0;
    for (auto _ : state) {
        World world;
        world.configure(false);
        if (!runUntil(VESK_APP_PROBE, {}, world.environment(), "shown", 30000)) {
            state.SkipWithError("the first start did not show its window");
            return;
        }
        const auto appRun = runUntil(VESK_APP_PROBE, {}, world.environment(), "shown", 30000);
        const auto bareRun = runUntil(VESK_BARE_WINDOW, {}, world.environment(), "shown", 30000);
        if (!appRun || !bareRun) {
            state.SkipWithError("a program did not show its window");
            return;
        }
        app += appRun->ms;
        bare += bareRun->ms;
        ++runs;
    }
    state.counters["appMs"] = app / runs;
    state.counters["bareMs"] = bare / runs;
    state.counters["appOverBare"] = app / bare;
}

void idleMemory(benchmark::State& state)
{
    Resident app, bare;
    int runs = 0;
    for (auto _ : state) {
        World world;
        if (!world.configure(true)) {
            state.SkipWithError("no keyring: run under tests/platform/run-with-session-bus.sh --keyring");
            return;
        }
        const QStringList idle {QStringLiteral("--idle"), QString::number(kIdleMs)};
        const auto appRun = runUntil(VESK_APP_PROBE, idle, world.environment(), "idle", 120000);
        const auto bareRun = runUntil(VESK_BARE_WINDOW, idle, world.environment(), "idle", 30000);
        if (!appRun || !bareRun) {
            state.SkipWithError("a program did not become idle");
            return;
        }
        app.totalMiB += appRun->resident.totalMiB;
        app.anonymousMiB += appRun->resident.anonymousMiB;
        bare.totalMiB += bareRun->resident.totalMiB;
        bare.anonymousMiB += bareRun->resident.anonymousMiB;
        ++runs;
    }
    state.counters["appMiB"] = app.totalMiB / runs;
    state.counters["bareMiB"] = bare.totalMiB / runs;
    state.counters["appOverBare"] = app.totalMiB / bare.totalMiB;
    state.counters["appAnonMiB"] = app.anonymousMiB / runs;
    state.counters["bareAnonMiB"] = bare.anonymousMiB / runs;
}

} // namespace

BENCHMARK(startToWindow)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(idleMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
