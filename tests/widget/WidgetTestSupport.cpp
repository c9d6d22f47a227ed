/*
 * Supplies the data and helpers that the widget tests share. syncedSnapshot() builds a full
 * snapshot around one sync time, while writeSharedFile() puts raw bytes in the place of a
 * snapshot. hostServices() takes the standard services and swaps in the test's clock and recorder,
 * so the other services stay the real ones.
 */
#include "widget-tests/WidgetTestSupport.h"

#include <fstream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "model/Folders.h"
#include "snapshot/SharedSnapshot.h"

namespace vesk::testing {

namespace {

// Oldest day first, ending on last, which alone is marked as today. The counts follow (i * 7 + 3)
// % 9 from the oldest day: 3, 1, 8, 6 and so on, so a list of 7 ends in 0 and one of 30 in 8. n
// must be at least 1, since the callers take back().
std::vector<DashboardSnapshot::Point> days(CalendarDay last, int n)
{
    std::vector<DashboardSnapshot::Point> points;
    for (int i = 0; i < n; ++i) {
        const bool today = i == n - 1;
        points.push_back({last.adding(i - n + 1), std::optional<std::int64_t>((i * 7 + 3) % 9), std::nullopt, today});
    }
    return points;
}

} // namespace

DashboardSnapshot syncedSnapshot(Instant synced)
{
    // The day is the one in Berlin: a sync at 23:30 UTC on 7 March belongs to 8 March.
    const CalendarDay today = CalendarDay::containing(synced, *TimeZone::named("Europe/Berlin"));
    DashboardSnapshot s;
    s.generatedAt = synced;
    s.login = "octo";
    s.tier = SnapshotTier::token;
    s.rangeDays = 30;
    s.sourceLabel = "Fine-grained tokens (1)";
    s.points = days(today, 30);
    s.todayCount = s.points.back().count;
    s.quota = DashboardSnapshot::Quota {"Daily vesk quota", 2, 4, "PRs opened", "all repositories", false, true, {}};
    s.lastSuccessfulSync = synced;
    s.writerBuild = BuildStamp::current();
    const auto panel = [&](WidgetSize size, WidgetHeadline headline, Metric metric, ChartStyle style, int n) {
        DashboardSnapshot::Widget widget {size, headline, metric, style, days(today, n), std::nullopt};
        widget.todayCount = widget.points.back().count;
        return widget;
    };
    s.widgets = {
        panel(WidgetSize::small, WidgetHeadline::quota, Metric::prsOpened, ChartStyle::grid, 7),
        panel(WidgetSize::medium, WidgetHeadline::today, Metric::contributions, ChartStyle::grid, 7),
        panel(WidgetSize::large, WidgetHeadline::quota, Metric::prsOpened, ChartStyle::columns, 30),
    };
    return s;
}

std::filesystem::path sharedFile()
{
    return *SharedSnapshot::url();
}

void writeSharedFile(std::string_view bytes)
{
    const auto file = sharedFile();
    Folders::createPrivate(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failure here leaves just this helper; the calling test goes on.
    ASSERT_TRUE(out.good());
}

WidgetWindow::Opener RecordingOpener::opener() const
{
    // Copies the shared pointer, not the recorder, so the callback may outlive the recorder and
    // still add to the list the test reads.
    return [opened = opened](const QUrl& url) { opened->push_back(url); };
}

WidgetHostServices hostServices(std::function<Instant()> now, const RecordingOpener& opener)
{
    WidgetHostServices services = WidgetHostServices::standard();
    services.now = std::move(now);
    services.open = opener.opener();
    return services;
}

QPalette desktopPalette(bool dark)
{
    return dark ? QPalette(QColor(0x32, 0x32, 0x32)) : QPalette(QColor(0xEF, 0xEF, 0xEF));
}

QImage grabbed(QWidget& window)
{
    return window.grab().toImage();
}

QString sizeName(WidgetSize size)
{
    const std::string_view name = enumText(size);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace vesk::testing
