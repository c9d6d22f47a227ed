/*
 * Drives a WidgetHost with a clock moved by hand and temporary XDG folders, so that an hour of
 * timeline passes at once. Constructing a host reads the shared snapshot, so a test publishes
 * before host() when the first timeline should hold the data, and after it when the data should
 * wait for a reload. Time passes in two steps: clock.advance() moves the present and recheck()
 * makes the host look at it. Results are read from the host's entry, reload count and wait, and
 * from its windows.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QMouseEvent>
#include <QObject>
#include <QScreen>
#include <QTest>

#include "platform-tests/PlatformTestSupport.h"
#include "snapshot/SharedSnapshot.h"
#include "support/FakeClock.h"
#include "support/TestValues.h"
#include "widget-tests/WidgetTestSupport.h"
#include "widget/WidgetHost.h"

namespace vesk {
namespace {

using testing::at;

// Stands in for the application's signal on the bus.
class ReloadSource : public QObject {
    Q_OBJECT

signals:
    void reloadRequested();
};

// Dates in the tests are offsets from this moment. With a sync 300 seconds earlier, the minute
// marks of its age fall on kStart + 60, + 120 and so on.
const Instant kStart = at("2025-03-07T14:00:00Z");

// GoogleTest builds a new fixture for each test, so folders, clock and recorded URLs start fresh.
// Hosts are locals of the test and are destroyed before these members.
struct WidgetHostTest : ::testing::Test {
    testing::TemporaryXdgFolders xdg;
    testing::FakeClock clock {kStart};
    testing::RecordingOpener opener;

    // A second call within one test works on the same folders and so behaves like a restart of the
    // program: it finds the files the first host left.
    std::unique_ptr<WidgetHost> host(const std::vector<WidgetSize>& sizes = {WidgetSize::small})
    {
        return std::make_unique<WidgetHost>(sizes, testing::hostServices(clock.clock(), opener));
    }

    // Publishes a snapshot the way the application does.
    static void publish(const DashboardSnapshot& snapshot) { SharedSnapshot::write(snapshot); }

    // The moment each window draws.
    static std::vector<Instant> drawnNow(const WidgetHost& host)
    {
        std::vector<Instant> result;
        for (const auto& window : host.windows())
            result.push_back(window->view().content().data().now);
        return result;
    }
};

TEST_F(WidgetHostTest, OneFramelessWindowPerSizeOutOfTheTaskbarAndBelowOthers)
{
    // The repeated large size gives one window, and the small window comes first although large
    // was asked for first.
    const auto h = host({WidgetSize::large, WidgetSize::small, WidgetSize::large});
    ASSERT_EQ(h->windows().size(), 2u);
    EXPECT_EQ(h->windows()[0]->widgetSize(), WidgetSize::small);
    EXPECT_EQ(h->windows()[1]->widgetSize(), WidgetSize::large);
    for (const auto& window : h->windows()) {
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnBottomHint));
        // Window types share bits: Qt::SplashScreen contains all bits of Qt::Tool, so testFlag
        // would accept it too. Masking out the type and comparing it whole does not.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_TRUE(window->testAttribute(Qt::WA_OpaquePaintEvent));
        EXPECT_FALSE(window->testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_EQ(window->size(), widgetFrameSize(window->widgetSize()).toSize());
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_EQ(window->windowTitle(), "Veskograph");
    }
}

TEST_F(WidgetHostTest, EntriesSwitchAtTheirDatesAndTheTimelineIsReadAgainAtItsReloadDate)
{
    publish(testing::syncedSnapshot(kStart - Seconds {300}));
    const auto h = host({WidgetSize::small, WidgetSize::medium});
    EXPECT_EQ(h->reloads(), 1);
    // One entry for now and 60 for the minute marks that follow, from kStart + 60 to kStart + 3600
    // seconds.
    ASSERT_EQ(h->timeline().entries.size(), 61u);
    EXPECT_EQ(h->entry().date, kStart);
    EXPECT_EQ(drawnNow(*h), (std::vector<Instant> {kStart, kStart}));
    // The first mark is sync + 6 minutes, a minute from now.
    EXPECT_EQ(h->pendingWait(), Seconds {60});

    clock.advance(Seconds {30});
    h->recheck();
    EXPECT_EQ(h->entry().date, kStart);
    EXPECT_EQ(h->pendingWait(), Seconds {30});

    clock.advance(Seconds {30});
    h->recheck();
    EXPECT_EQ(h->entry().date, kStart + Seconds {60});
    EXPECT_EQ(drawnNow(*h), (std::vector<Instant> {kStart + Seconds {60}, kStart + Seconds {60}}));
    EXPECT_EQ(h->pendingWait(), Seconds {60});

    // The application publishes another sync, without a signal this time.
    const DashboardSnapshot next = testing::syncedSnapshot(kStart + Seconds {600});
    publish(next);
    // Walk the hour minute by minute: each mark in turn, never a wait longer than a minute.
    for (int minute = 2; minute < 60; ++minute) {
        clock.advance(Seconds {60});
        h->recheck();
        ASSERT_EQ(h->reloads(), 1) << minute;
        EXPECT_EQ(h->entry().date, kStart + Seconds {60.0 * minute});
        EXPECT_EQ(h->pendingWait(), Seconds {60});
    }
    // The last mark is the reload date: that look reads the file again, which the application changed.
    EXPECT_EQ(h->timeline().reloadAfter, kStart + Seconds {3600});
    clock.advance(Seconds {60});
    // Reaching the reload date exactly is enough, it need not be passed. The new timeline begins
    // at the moment of reading.
    h->recheck();
    EXPECT_EQ(h->reloads(), 2);
    EXPECT_EQ(h->entry().date, clock.now());
    EXPECT_EQ(h->entry().snapshot->lastSuccessfulSync, next.lastSuccessfulSync);
    EXPECT_EQ(h->windows()[0]->view().content().data().snapshot->lastSuccessfulSync, next.lastSuccessfulSync);
}

TEST_F(WidgetHostTest, WithoutASyncTheHostLooksEveryMinuteAndReadsTheFileAgainAfterHalfAnHour)
{
    // No file exists yet, so the timeline is a single entry without a snapshot, and the reload
    // date is half an hour away.
    const auto h = host();
    ASSERT_EQ(h->timeline().entries.size(), 1u);
    EXPECT_FALSE(h->entry().snapshot);
    EXPECT_EQ(h->timeline().reloadAfter, kStart + Seconds {1800});
    publish(testing::syncedSnapshot(kStart));
    for (int minute = 1; minute < 30; ++minute) {
        // Nothing in the timeline is due until the reload date, yet the host waits no longer than
        // a minute. These looks compare dates and do not read the file: the published sync stays
        // unseen through minute 29.
        EXPECT_EQ(h->pendingWait(), Seconds {60});
        clock.advance(Seconds {60});
        h->recheck();
    }
    EXPECT_EQ(h->reloads(), 1);
    EXPECT_FALSE(h->entry().snapshot);
    clock.advance(Seconds {60});
    h->recheck();
    EXPECT_EQ(h->reloads(), 2);
    ASSERT_TRUE(h->entry().snapshot);
    EXPECT_EQ(h->timeline().entries.size(), 61u);
}

TEST_F(WidgetHostTest, AfterASuspendTheNextLookShowsTheEntryForNow)
{
    publish(testing::syncedSnapshot(kStart - Seconds {300}));
    const auto h = host();
    // The computer sleeps for ten minutes: the timer did not count them, the wall clock did.
    clock.advance(Seconds {10 * 60 + 15});
    // At 615 seconds the marks up to 540 are passed over and the one at 600 is shown. The next is
    // at 660, hence a wait of 45 seconds.
    h->recheck();
    EXPECT_EQ(h->reloads(), 1);
    EXPECT_EQ(h->entry().date, kStart + Seconds {10 * 60});
    EXPECT_EQ(h->pendingWait(), Seconds {45});

    // Three hours asleep: past the reload date, so a new timeline from now.
    clock.advance(Seconds {3 * 3600});
    h->recheck();
    EXPECT_EQ(h->reloads(), 2);
    EXPECT_EQ(h->entry().date, clock.now());

    // A clock set back before every entry shows the first one until its dates come again.
    clock.advance(Seconds {-7200});
    // The clock now stands two hours before the first entry. The wait for that entry is cut to the
    // longest one allowed.
    h->recheck();
    EXPECT_EQ(h->entry().date, h->timeline().entries.front().date);
    EXPECT_EQ(h->pendingWait(), WidgetHost::kLongestWait);
}

TEST_F(WidgetHostTest, TheApplicationsSignalReloadsAtOnce)
{
    const auto h = host({WidgetSize::medium});
    ReloadSource source;
    h->reloadOn(&source, &ReloadSource::reloadRequested);
    EXPECT_FALSE(h->entry().snapshot);

    publish(testing::syncedSnapshot(kStart));
    clock.advance(Seconds {5});
    // The checks follow without running the event loop, so the reload has to happen within the
    // emit itself.
    emit source.reloadRequested();
    EXPECT_EQ(h->reloads(), 2);
    ASSERT_TRUE(h->entry().snapshot);
    EXPECT_EQ(h->entry().date, kStart + Seconds {5});
    const auto& content = h->windows()[0]->view().content();
    EXPECT_EQ(widgetContentModel(content.data(), content.context()).state, WidgetContentState::layout);

    // The application removed everything: the next signal shows no data.
    SharedSnapshot::remove();
    emit source.reloadRequested();
    EXPECT_EQ(h->reloads(), 3);
    EXPECT_EQ(widgetContentModel(content.data(), content.context()).state, WidgetContentState::noData);
}

// Sends a mouse event to the window at a global position, with the left button held while moving.
void mouse(QWidget& window, QEvent::Type type, QPoint global)
{
    // As in Qt's own events, a move names no button as its cause, and a release no longer counts
    // its button among those held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The local position is worked out anew for each event, because the window moves under the
    // pointer during a drag and the same global point then has other local coordinates.
    QMouseEvent event(type, QPointF(window.mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

TEST_F(WidgetHostTest, AClickOpensTheApplicationAndADragMovesTheWindowToWhereTheNextStartPutsIt)
{
    {
        // The inner block ends this host's life before the second one starts, so the position has
        // to come back through the file.
        const auto h = host({WidgetSize::small, WidgetSize::medium});
        h->show();
        WidgetWindow& window = *h->windows()[0];
        window.move(40, 50);
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
        ASSERT_EQ(opener.opened->size(), 1u);
        EXPECT_EQ(opener.opened->front(), QUrl("veskograph://open"));

        // A press, a move of the pointer by 120 × 90 and a release: the window went along, nothing opened.
        const QPoint start = window.mapToGlobal(QPoint(20, 20));
        mouse(window, QEvent::MouseButtonPress, start);
        mouse(window, QEvent::MouseMove, start + QPoint(2, 1));
        mouse(window, QEvent::MouseMove, start + QPoint(60, 40));
        mouse(window, QEvent::MouseMove, start + QPoint(120, 90));
        mouse(window, QEvent::MouseButtonRelease, start + QPoint(120, 90));
        // From (40, 50) the window moved by the pointer's whole way of 120 × 90, the small first
        // step of 2 × 1 included. The URL count is still the 1 from the click before.
        EXPECT_EQ(window.pos(), QPoint(160, 140));
        EXPECT_EQ(opener.opened->size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(xdg.config() / "veskograph" / WidgetPositions::kFileName));
        EXPECT_EQ(testing::modeOf(xdg.config() / "veskograph" / WidgetPositions::kFileName), 0600u);
    }
    // The next start puts the small window back there and leaves the medium one to the window system.
    const auto h = host({WidgetSize::small, WidgetSize::medium});
    h->show();
    EXPECT_EQ(h->windows()[0]->pos(), QPoint(160, 140));
    EXPECT_EQ(WidgetPositions(WidgetPositions::standardFile()).position(WidgetSize::medium), std::nullopt);
}

TEST_F(WidgetHostTest, ASavedPlaceOffEveryScreenOrAnUnreadablePositionsFileIsNotUsed)
{
    const auto file = xdg.config() / "veskograph" / WidgetPositions::kFileName;
    std::filesystem::create_directories(file.parent_path());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        const char* what;
        std::string bytes;
        // Where the window must stand once shown; none means the saved place was refused and it
        // stays at (7, 9).
        std::optional<QPoint> small;
    };
    // Each refused row breaks a different rule. 9999999999 is above 2147483647, the largest 32-bit
    // int. The last row is valid JSON, as trailing spaces are allowed, so its length is what rules
    // it out.
    const std::vector<Case> cases {
        {"on the screen", R"({"small":{"x":30,"y":40}})", QPoint(30, 40)},
        {"off every screen", "{\"small\":{\"x\":" + std::to_string(screen.right() + 500) + ",\"y\":40}}", std::nullopt},
        {"not JSON", "{\"small\":", std::nullopt},
        {"wrong types", R"({"small":{"x":"30","y":40.5},"medium":[1,2]})", std::nullopt},
        {"beyond an int", R"({"small":{"x":9999999999,"y":0}})", std::nullopt},
        {"another size's entry broken, this one kept", R"({"small":{"x":30,"y":40},"large":{"x":true}})",
            QPoint(30, 40)},
        {"too large to be ours", R"({"small":{"x":30,"y":40}})" + std::string(WidgetPositions::kMaximumFileSize, ' '),
            std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The block closes the stream, which flushes the bytes to the file before the host
            // reads them.
            std::ofstream out(file, std::ios::trunc);
            out << c.bytes;
        }
        const WidgetPositions positions(file);
        const auto h = host();
        // Placed before show(), so that a host with no usable saved position leaves the window at
        // a known place.
        h->windows()[0]->move(7, 9);
        h->show();
        EXPECT_EQ(h->windows()[0]->pos(), c.small.value_or(QPoint(7, 9)));
    }
}

// Every look of a window in each size: no data, forced light and dark, and following a light or a dark desktop.
TEST_F(WidgetHostTest, EveryLookInEverySizeAsTheWindowShowsIt)
{
    struct Look {
        QString name;
        std::optional<AppearanceMode> appearance; // none: no file
        bool darkDesktop;
        QColor background;
    };
    // Without a file or with the system appearance the background follows the desktop; a forced
    // appearance ignores it. The desktop palette decides between light and dark but does not lend
    // its own colour: its light window colour is 0xEF, the widget's background 0xE9.
    const std::vector<Look> looks {
        {"no-data-light-desktop", std::nullopt, false, QColor(0xE9, 0xE9, 0xEB)},
        {"no-data-dark-desktop", std::nullopt, true, QColor(0x2C, 0x2C, 0x2E)},
        {"forced-light-on-dark-desktop", AppearanceMode::light, true, QColor(0xF5, 0xF5, 0xF5)},
        {"forced-dark-on-light-desktop", AppearanceMode::dark, false, QColor(0x1E, 0x1E, 0x1E)},
        {"system-light-desktop", AppearanceMode::system, false, QColor(0xE9, 0xE9, 0xEB)},
        {"system-dark-desktop", AppearanceMode::system, true, QColor(0x2C, 0x2C, 0x2E)},
    };
    // The palette belongs to the whole application and would carry over to later tests. The loop
    // has no ASSERT of its own, so a failed check does not skip the restore.
    const QPalette saved = QApplication::palette();
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name.toStdString());
        QApplication::setPalette(testing::desktopPalette(look.darkDesktop));
        if (look.appearance) {
            DashboardSnapshot s = testing::syncedSnapshot(kStart - Seconds {300});
            s.appearance = look.appearance;
            publish(s);
        } else {
            // Removed explicitly, so that a look without data does not depend on coming before
            // those that publish.
            SharedSnapshot::remove();
        }
        const auto h = host({WidgetSize::small, WidgetSize::medium, WidgetSize::large});
        h->show();
        for (const auto& window : h->windows()) {
            const QImage image = testing::grabbed(*window);
            EXPECT_EQ(image.size(), widgetFrameSize(window->widgetSize()).toSize());
            EXPECT_TRUE(testing::near(testing::pixelAt(image, 1, 1), look.background));
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 255);
            testing::writeArtifact(
                image, QStringLiteral("window-%1-%2").arg(testing::sizeName(window->widgetSize()), look.name));
        }
    }
    QApplication::setPalette(saved);
}

} // namespace
} // namespace vesk

#include "WidgetHostTest.moc"
