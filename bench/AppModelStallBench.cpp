// How long the GUI thread stops answering while the model runs a first sync of a large history: the model with
// the real coordinator over curl against the simulated GitHub on loopback, a real cache file and the real shared
// snapshot under temporary folders, one fake clock for the model, the rate limiter and the server. A zero-interval
// timer on the GUI thread beats whenever the event loop is free; the longest gap between two beats is the
// longest stall (a rebuild after a progress hop, or the one after the sync). Reports per sync:
//   longestStallMs     the longest gap between two beats
//   stallsOver16ms     gaps longer than one frame at 60 Hz
//   snapshotsBuilt     snapshot changes the model published during the sync
//   rebuildMs          baseline: the fastest of five rebuilds of the filled cache, run right after, on the same
//                      thread and the same model (read, build, unchanged publish)
//   stallOverRebuild   longestStallMs / rebuildMs: 1 means no stall was longer than one rebuild
//   rebuildAndWriteMs  the same for a settings change whose snapshot differs, so the shared file is written
//   stallOverRebuildAndWrite  longestStallMs / rebuildAndWriteMs
//   records            pull requests in the cache afterwards
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "app/model/AppModel.h"
#include "app/model/SyncRunner.h"
#include "cache/MeasurementCache.h"
#include "platform-tests/PlatformTestSupport.h"
#include "platform/fakes/FakeNotificationCenter.h"
#include "platform/fakes/FakePollScheduler.h"
#include "platform/fakes/FakeWakeMonitor.h"
#include "platform/fakes/FakeWidgetCenter.h"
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

    AppServices services()
    {
        AppServices services;
        services.defaults = defaults;
        services.secrets = secrets;
        services.notifications = std::make_shared<FakeNotificationCenter>();
        services.wake = std::make_shared<FakeWakeMonitor>();
        services.widgets = std::make_shared<FakeWidgetCenter>();
        services.scheduler = std::make_shared<FakePollScheduler>();
        services.now = clock.clock();
        services.cachePath = &AppServices::standardCachePath;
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
    int overFrame = 0;

    Heartbeat()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double gap = static_cast<double>(sinceLast.nsecsElapsed()) / 1e6;
            longestMs = std::max(longestMs, gap);
            overFrame += gap > 16.0 ? 1 : 0;
            sinceLast.restart();
        });
        sinceLast.start();
        timer.start();
    }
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
        // The launch's own rebuild happens before the heartbeat starts; the first poll pass starts the sync.
        AppModel model(world.services());
        int snapshots = 0;
        QObject::connect(&model, &AppModel::snapshotChanged, [&] { ++snapshots; });
        state.ResumeTiming();

        Heartbeat heartbeat;
        QCoreApplication::processEvents();
        processEventsUntil([&] { return !model.gate().isRunning(); });
        heartbeat.timer.stop();

        state.PauseTiming();
        const auto& report = model.lastReport();
        if (!report || report->calendarError || report->pullRequestError)
            state.SkipWithError("the sync failed");
        state.counters["snapshotsBuilt"] = snapshots;
        const double rebuild = fastestMs([&](int) { model.rebuildSnapshot(); });
        // A settings change whose snapshot differs: the rebuild plus writing the shared file.
        const double rebuildAndWrite = fastestMs([&](int i) {
            auto settings = model.settings();
            settings.chartStyle = i % 2 == 0 ? ChartStyle::columns : ChartStyle::line;
            model.setSettings(settings);
        });
        state.counters["longestStallMs"] = heartbeat.longestMs;
        state.counters["stallsOver16ms"] = heartbeat.overFrame;
        state.counters["rebuildMs"] = rebuild;
        state.counters["stallOverRebuild"] = heartbeat.longestMs / rebuild;
        state.counters["rebuildAndWriteMs"] = rebuildAndWrite;
        state.counters["stallOverRebuildAndWrite"] = heartbeat.longestMs / rebuildAndWrite;
        state.counters["records"] = static_cast<double>(world.cache->pullRequests().size());
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(firstSyncStall)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
