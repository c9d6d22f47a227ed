// How long the GUI thread stops answering while the application runs a first sync of a large history: the running
// application (the model, its main window with the dashboard's views, the appearance, the trim after the sync)
// with the real coordinator over curl against the simulated GitHub on loopback, a real cache file and the real
// shared snapshot under temporary folders, one fake clock for the model, the rate limiter and the server,
// offscreen. A zero-interval timer on the GUI thread beats whenever the event loop is free; the longest gap
// between two beats is the longest stall. Beside it, in the same run, a bare Qt program (vesk-bare-window
// --heartbeat) beats the same way from the sync's start to its end, so the machine's own noise is seen.
// Reports per sync:
//   longestStallMs       the longest gap between two beats of the application (the goal: at most 33, two frames)
//   bareLongestMs        the bare program's longest gap over the same time
//   stallOverBare        longestStallMs / bareLongestMs
//   stallsOver33ms       gaps of the application longer than two frames at 60 Hz
//   snapshotsBuilt       snapshot changes the model published during the sync
//   rebuildAfterWriteMs  the fastest of five rebuilds on the GUI thread right after, each after a write to the
//                        cache (so each reads every record again), with the views reacting to the new snapshot
//   stallOverRebuild     longestStallMs / rebuildAfterWriteMs: below 1 means no rebuild's work stalled the GUI
//   records              pull requests in the cache afterwards
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include "app/model/AppModel.h"
#include "app/model/SyncRunner.h"
#include "app/shell/VeskographApp.h"
#include "bench/QuietEnvironment.h"
#include "cache/MeasurementCache.h"
#include "platform-tests/PlatformTestSupport.h"
#include "platform/fakes/MemoryDefaultsStore.h"
#include "platform/fakes/MemorySecretStore.h"
#include "support/FakeClock.h"
#include "support/FakeGitHub.h"
#include "support/SimulatedGitHub.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const std::string kToken = "github_pat_11AAAAAAA0stallbench";
constexpr Seconds kDay {86400};

struct World {
    TemporaryXdgFolders xdg;
    FakeClock clock;
    FakeGitHub server;
    SimulatedGitHub github {server};
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<MeasurementCache> cache;

    explicit World(std::size_t pullRequests)
    {
        server.setClock(clock.clock());
        github.setAdvanceClock([this](Seconds by) { clock.advance(by); });
        github.addAccount("octo", kToken);
        const Instant to = clock.now() - Seconds {3600};
        github.setPullRequests("octo", SimulatedGitHub::generatePullRequests(pullRequests, to - 425 * kDay, to, 42));
        DashboardSettings settings;
        settings.login = "octo"; // so that the dashboard fills in during the sync
        settings.metric = Metric::prsMerged;
        settings.timeZoneID = "UTC";
        settings.goal = Goal {Metric::prsMerged, 3};
        defaults->values[AppModel::kSettingsKey] = settings.encoded();
        TokenStore(*defaults, *secrets).add(kToken, "Personal");
    }

    AppEnvironment environment() { return bench::quietEnvironment(services()); }

    AppServices services()
    {
        AppServices services = bench::fakeDesktopServices();
        services.defaults = defaults;
        services.secrets = secrets;
        services.now = clock.clock();
        services.makeSyncRunner = [this](std::shared_ptr<MeasurementCache> opened) {
            cache = opened;
            return CoordinatorSyncRunner::make(std::move(opened), server.hosts(), clock.clock(), clock.sleeper());
        };
        return services;
    }
};

// Beats whenever the GUI thread's event loop is free and keeps the longest gap.
struct Heartbeat {
    QTimer timer;
    QElapsedTimer sinceLast;
    double longestMs = 0;
    int overTwoFrames = 0;

    Heartbeat()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double gap = static_cast<double>(sinceLast.nsecsElapsed()) / 1e6;
            longestMs = std::max(longestMs, gap);
            overTwoFrames += gap > 33.0 ? 1 : 0;
            sinceLast.restart();
        });
        sinceLast.start();
        timer.start();
    }
};

// The bare program beating beside the application: it says "shown" once up, beats from "start" on and answers
// "stop" with its longest gap.
class BareHeartbeat {
public:
    bool start()
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(VESK_BARE_WINDOW), {QStringLiteral("--heartbeat")});
        return readLine().startsWith("shown") && process_.write("start\n") > 0;
    }

    double stop()
    {
        process_.write("stop\n");
        QByteArray line;
        do
            line = readLine();
        while (!line.isEmpty() && !line.startsWith("longest "));
        process_.waitForFinished(5000);
        return line.startsWith("longest ") ? line.mid(8).trimmed().toDouble() : -1;
    }

private:
    QByteArray readLine()
    {
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) { }
        return process_.readLine();
    }

    QProcess process_;
};

// The fastest of five runs of `step` on the GUI thread.
double fastestMs(const std::function<void(int)>& step)
{
    double fastest = 1e300;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        fastest = std::min(fastest, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return fastest;
}

void firstSyncStall(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        World world(static_cast<std::size_t>(state.range(0)));
        // The launch (with its main window) happens before the heartbeats start; the first poll pass starts the
        // sync.
        VeskographApp app(world.environment());
        app.start();
        auto& model = app.model();
        int snapshots = 0;
        QObject::connect(&model, &AppModel::snapshotChanged, [&] { ++snapshots; });
        BareHeartbeat bare;
        if (!bare.start()) {
            state.SkipWithError("the bare program did not start");
            return;
        }
        state.ResumeTiming();

        Heartbeat heartbeat;
        QCoreApplication::processEvents();
        // The launch's sync starts once the window's first frame is out, then runs to its end.
        processEventsUntil([&] { return model.lastReport() && !model.gate().isRunning(); });
        // The trim and the views' last work after the sync.
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 200)
            QCoreApplication::processEvents();
        heartbeat.timer.stop();
        const double bareLongest = bare.stop();

        state.PauseTiming();
        const auto& report = model.lastReport();
        if (!report || report->calendarError || report->pullRequestError) {
            state.SkipWithError("the sync failed");
            return;
        }
        state.counters["snapshotsBuilt"] = snapshots;
        // Each rebuild after a write of one more record, so the cache is read whole again.
        const double rebuild = fastestMs([&](int i) {
            const Instant now = world.clock.now();
            world.cache->upsertPullRequests(
                {{"extra" + std::to_string(i), 1, "Extra", "octo/extra", "https://github.com/octo/extra/pull/1", false,
                    now - Seconds {600}, now - Seconds {300}}},
                now - 400 * kDay, false, {}, now);
            model.rebuildSnapshot();
            QCoreApplication::processEvents(); // what the views do with it
        });
        state.counters["longestStallMs"] = heartbeat.longestMs;
        state.counters["bareLongestMs"] = bareLongest;
        state.counters["stallOverBare"] = heartbeat.longestMs / bareLongest;
        state.counters["stallsOver33ms"] = heartbeat.overTwoFrames;
        state.counters["rebuildAfterWriteMs"] = rebuild;
        state.counters["stallOverRebuild"] = heartbeat.longestMs / rebuild;
        state.counters["records"] = static_cast<double>(world.cache->pullRequests().size());
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(firstSyncStall)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
