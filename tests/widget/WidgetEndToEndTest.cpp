#include <gtest/gtest.h>

#include "widget-tests/WidgetEndToEndFixture.h"

namespace vesk {
namespace {

using namespace vesk::testing;

TEST_F(WidgetEndToEnd, APublishOfTheApplicationReachesTheWindowThroughTheFileAndTheSignal)
{
    RecordingOpener opener;
    WidgetReloadListener listener;
    ASSERT_TRUE(listener.isListening());
    WidgetHost host({WidgetSize::small}, hostServices(clock.clock(), opener));
    host.reloadOn(&listener, &WidgetReloadListener::reloadRequested);
    host.show();
    EXPECT_EQ(shown(host).state, WidgetContentState::noData);

    // The application starts and syncs the username's public calendar; its publish wrote the file and signalled.
    model = std::make_unique<AppModel>(services());
    ASSERT_TRUE(processEventsUntil([&] {
        const auto& snapshot = host.entry().snapshot;
        return !model->gate().isRunning() && snapshot && snapshot->lastSuccessfulSync
            && snapshot->lastSuccessfulSync == model->snapshot().lastSuccessfulSync;
    }));
    EXPECT_FALSE(model->widgetProblem());
    const auto today = CalendarDay::containing(clock.now(), *TimeZone::named("Europe/Berlin"));
    WidgetContentModel drawn = shown(host);
    EXPECT_EQ(drawn.state, WidgetContentState::layout);
    // The count of the username's profile page for today, as the window shows it.
    EXPECT_EQ(drawn.count, QString::number(github.profileCounts("octo").at(today)));
    EXPECT_EQ(drawn.caption, "contributions today so far");
    writeArtifact(grabbed(*host.windows()[0]), "end-to-end-small-after-sync");

    // A setting changed in the application: another publish, another signal, the window shows the new panel.
    const int reloads = host.reloads();
    auto settings = model->settings();
    settings.appearance = AppearanceMode::dark;
    model->setSettings(settings);
    ASSERT_TRUE(processEventsUntil([&] { return host.reloads() > reloads; }));
    EXPECT_EQ(host.entry().snapshot->appearance, AppearanceMode::dark);
    EXPECT_TRUE(host.windows()[0]->view().style().forced);
    const QImage dark = grabbed(*host.windows()[0]);
    EXPECT_TRUE(near(pixelAt(dark, 1, 1), QColor(0x1E, 0x1E, 0x1E)));
    writeArtifact(dark, "end-to-end-small-after-dark-setting");
}

} // namespace
} // namespace vesk
