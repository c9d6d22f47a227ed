/*
 * Checks that the sync queued by the launch finds the main window already painted: an event filter
 * on the window raises a flag at the first paint, and the scripted sync copies that flag as it
 * starts.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <QEvent>

#include "app-tests/ShellFixture.h"
#include "app/model/AppModel.h"
#include "app/shell/MainView.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

struct FirstFrameTest : ShellTest { };

class PaintSeen final : public QObject {
public:
    explicit PaintSeen(std::atomic<bool>& seen)
        : seen_(seen)
    { }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen_ = true;
        // False passes the event on, so the window still paints.
        return false;
    }

private:
    std::atomic<bool>& seen_;
};

} // namespace

// The launch's sync reads the keyring on the GUI thread first: a window opened at start is painted before it.
TEST_F(FirstFrameTest, TheLaunchSyncStartsAfterTheMainWindowsFirstFrame)
{
    storeSettings(octoSettings());
    saveToken("github_pat_octo", "Personal");
    std::atomic<bool> painted = false;
    std::atomic<bool> paintedBeforeSync = false;
    // Runs on the model's worker thread, hence the atomics. The flag is copied here because, by
    // the end of the wait, the window has been painted in either order.
    runner->enqueue([&](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        paintedBeforeSync = painted.load();
        return FakeSyncRunner::reportFor(request);
    });
    app = std::make_unique<VeskographApp>(environment(false));
    app->start();
    ASSERT_NE(app->mainWindow(), nullptr);
    PaintSeen watcher(painted);
    // A paint delivered inside start() would go unseen.
    app->mainWindow()->installEventFilter(&watcher);
    ASSERT_TRUE(processEventsUntil([&] { return runner->finished() == 1 && !app->model().gate().isRunning(); }));
    EXPECT_TRUE(paintedBeforeSync);
    app->mainWindow()->removeEventFilter(&watcher);
}
