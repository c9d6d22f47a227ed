// What the save after a colour drag costs the GUI thread: the running application (model, main window on the
// appearance page of Settings, the real defaults file and the real shared snapshot under temporary folders, a
// cache of a year of pull requests), offscreen, at two window sizes. One iteration drags a colour one step (the
// page repaints, untimed), then lets the pause's write happen: the editor's commit, which is what the pause's
// timer calls, writes the colour into the settings, which saves them and publishes the snapshot. The time runs
// from that event to the end of the next frame of the whole window. Beside it, in the same run and in turns, a bare
// window of the same size repaints once. Reports per size:
//   oursMs, baselineMs, ratio, ratioMin, ratioMax   medians of the pairs, and the ratio's range
//   frameMsMin, frameMsMax                          the range of the event-to-frame times
//   dragFrameMs                                     the median frame of a drag step, the same whole-window repaint
//   overOneFrame                                    event-to-frame times above 16 ms (the goal: none at any size)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "app/appearance/AppearanceSettings.h"
#include "app/model/AppModel.h"
#include "app/shell/MainView.h"
#include "app/shell/VeskographApp.h"
#include "bench/Paired.h"
#include "bench/QuietEnvironment.h"
#include "bench/SnapshotCache.h"
#include "bench/Spread.h"
#include "platform-tests/PlatformTestSupport.h"
#include "platform/FileDefaultsStore.h"
#include "platform/fakes/MemorySecretStore.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

struct World {
    TemporaryXdgFolders xdg;

    World()
    {
        bench::writeSnapshotCache(AppServices::standardCachePath(), 2000);
        FileDefaultsStore(*FileDefaultsStore::standardPath())
            .setValue(AppModel::kSettingsKey, bench::snapshotSettings().encoded());
    }

    AppEnvironment environment()
    {
        AppServices services = bench::fakeDesktopServices();
        services.defaults = std::make_shared<FileDefaultsStore>(*FileDefaultsStore::standardPath());
        services.secrets = std::make_shared<MemorySecretStore>();
        services.now = [] { return bench::snapshotNow(); };
        services.makeSyncRunner = [](std::shared_ptr<MeasurementCache>) { return std::shared_ptr<SyncRunner>(); };
        return bench::quietEnvironment(std::move(services));
    }
};

// Waits for the next frame of `window`: a paint of it or of anything in it, and then everything that paint
// posted, so the frame is painted and flushed. False after two seconds without one.
class NextFrame : public QObject {
public:
    explicit NextFrame(QWidget& window)
        : window_(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~NextFrame() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool wait()
    {
        QElapsedTimer waited;
        waited.start();
        while (!done_ && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return done_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_ && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == &window_) {
            painted_ = true;
            QMetaObject::invokeMethod(
                this, [this] { done_ = true; }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& window_;
    bool painted_ = false;
    bool done_ = false;
};

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), palette().window()); }
};

void colorSaveFrame(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    World world;
    VeskographApp app(world.environment());
    app.start();
    MainView* window = app.mainWindow();
    if (window == nullptr) {
        state.SkipWithError("no main window");
        return;
    }
    window->resize(size);
    window->openSettings(SettingsAnchor::appearance);
    auto* page = window->findChild<AppearanceSettings*>();
    BareWindow bare;
    bare.resize(size);
    bare.show();
    processEventsUntil([&] { return page != nullptr && page->isVisible() && bare.isVisible(); });
    if (page == nullptr || !page->state().isShown()) {
        state.SkipWithError("the appearance page is not shown");
        return;
    }
    QCoreApplication::processEvents();

    int step = 0;
    bool framed = true;
    std::vector<double> frameMs, dragMs;
    const auto drag = [&] {
        // One step of a drag: a new first light colour, painted before the save.
        ColorTheme draft = page->state().draft();
        draft.light.gradient.front().red = 0.2 + 0.6 * ((++step % 50) / 50.0);
        draft.presetID.reset();
        NextFrame frame(*window);
        QElapsedTimer timer;
        timer.start();
        page->state().setDraft(draft);
        window->update();
        frame.wait();
        dragMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    };
    const auto save = [&] {
        NextFrame frame(*window);
        QElapsedTimer timer;
        timer.start();
        page->state().commit();
        window->update(); // the frame comes whether or not the save changed what is drawn
        framed = frame.wait() && framed;
        frameMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    };
    const auto repaintBare = [&] {
        NextFrame frame(bare);
        bare.update();
        framed = frame.wait() && framed;
    };
    bench::timePaired(state, save, repaintBare, drag);
    if (!framed)
        state.SkipWithError("a frame did not come");
    if (!frameMs.empty()) {
        state.counters["frameMsMin"] = *std::min_element(frameMs.begin(), frameMs.end());
        state.counters["frameMsMax"] = *std::max_element(frameMs.begin(), frameMs.end());
        state.counters["dragFrameMs"] = bench::median(dragMs);
        state.counters["overOneFrame"]
            = static_cast<double>(std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 16; }));
    }
}

} // namespace

BENCHMARK(colorSaveFrame)->Args({760, 620})->Args({1900, 1150})->Iterations(40)->Unit(benchmark::kMillisecond);
