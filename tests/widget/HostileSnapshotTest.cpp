/*
 * Writes one odd shared file after another and checks that a widget host started on it shows
 * either the empty state or a drawing. Most files start from a valid encoded snapshot that a small
 * change spoils or stretches; others are raw bytes, a folder or a pipe. For each case the test
 * clears the shared path, writes the file, builds a new host with three window sizes and compares
 * the entry, the content state and the grabbed image size with the expected outcome. Clock and
 * folders are shared by the cases, so the clearing step keeps them apart.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "platform-tests/PlatformTestSupport.h"
#include "snapshot/SharedSnapshot.h"
#include "support/FakeClock.h"
#include "support/TestValues.h"
#include "widget-tests/WidgetTestSupport.h"
#include "widget/WidgetHost.h"

namespace vesk {
namespace {

using testing::at;

const Instant kNow = at("2025-03-07T14:00:00Z");

// Goes through the real encoder, so the changes below are made to the fields a written file has.
// The sync lies five minutes before the fake clock's time.
Json validJson()
{
    return Json::parse(SharedSnapshot::encode(testing::syncedSnapshot(kNow - Seconds {300})));
}

std::string with(const std::function<void(Json&)>& change)
{
    Json j = validJson();
    change(j);
    return j.dump();
}

// Returns a reference into `j`, so callers edit the panel in place; it dangles once `j["widgets"]`
// is replaced. With several panels of one size the first is taken, and with none it throws instead
// of letting a case pass unchanged.
Json& panel(Json& j, WidgetSize size)
{
    for (auto& widget : j["widgets"]) {
        if (widget["size"] == enumText(size))
            return widget;
    }
    throw std::logic_error("no panel");
}

// Makes `n` consecutive, distinct days from 1500-01-01 on, with counts cycling from 0 to 49. The
// early start leaves room: 100,000 days are about 274 years and end in the 1770s.
Json points(std::size_t n)
{
    Json list = Json::array();
    CalendarDay day = *CalendarDay::make(1500, 1, 1);
    for (std::size_t i = 0; i < n; ++i) {
        list.push_back(
            {{"day", day.description()}, {"count", static_cast<std::int64_t>(i % 50)}, {"isIncomplete", false}});
        day = day.adding(1);
    }
    return list;
}

// A valid file padded with spaces to exactly `size` bytes.
std::string paddedTo(std::uintmax_t size)
{
    // Spaces after a JSON value are allowed, so only the length of the file changes. `size` must
    // be at least the length of the JSON, or resize would cut it.
    std::string bytes = validJson().dump();
    bytes.resize(static_cast<std::size_t>(size), ' ');
    return bytes;
}

// `noData` expects a null snapshot in the entry and the empty state in each window; `drawn`
// expects a snapshot and some other state.
enum class Shown { noData, drawn };

// Hostile files reach the windows through the real read path; each gives the empty state or draws, never a
// crash or a hang.
TEST(HostileSnapshot, FilesThatAreNotOursShowNoDataAndStrangeButValidOnesDraw)
{
    testing::TemporaryXdgFolders xdg;
    testing::FakeClock clock {kNow};
    // `write` runs in the loop below, after the path is cleared. The bytes given to `file` are
    // already built while the table is set up.
    struct Case {
        const char* what;
        std::function<void()> write;
        Shown shown;
    };
    const auto file = [](std::string bytes) { return [bytes = std::move(bytes)] { testing::writeSharedFile(bytes); }; };
    const std::vector<Case> cases {
        {"empty", file(""), Shown::noData},
        {"null", file("null"), Shown::noData},
        {"binary", file(std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)), Shown::noData},
        {"cut short", file(validJson().dump().substr(0, 500)), Shown::noData},
        {"widgets a text", file(with([](Json& j) { j["widgets"] = "three"; })), Shown::noData},
        {"sync time a number", file(with([](Json& j) { j["lastSuccessfulSync"] = 1741355040; })), Shown::noData},
        {"a fractional count", file(with([](Json& j) { panel(j, WidgetSize::small)["todayCount"] = 2.5; })),
            Shown::noData},
        {"a count beyond 64 bits",
            file(with([](Json& j) { j["quota"]["count"] = Json::parse("18446744073709551616"); })), Shown::noData},
        {"an infinite average", file([] {
             // A double cannot hold 1e999, so 1.5 is set as a marker and replaced in the finished
             // text. The search takes the first "1.5", so no earlier field may contain those
             // characters.
             std::string bytes = with([](Json& j) { panel(j, WidgetSize::large)["points"][0]["average"] = 1.5; });
             bytes.replace(bytes.find("1.5"), 3, "1e999");
             return bytes;
         }()),
            Shown::noData},
        {"a day that does not exist",
            file(with([](Json& j) { panel(j, WidgetSize::small)["points"][0]["day"] = "2025-02-30"; })), Shown::noData},
        {"an unknown size", file(with([](Json& j) { panel(j, WidgetSize::small)["size"] = "huge"; })), Shown::noData},
        {"nested a million deep", file(std::string(1'000'000, '[') + std::string(1'000'000, ']')), Shown::noData},
        {"one byte over 16 MiB", file(paddedTo(SharedSnapshot::maximumFileSize + 1)), Shown::noData},
        {"a folder in its place", [] { std::filesystem::create_directories(testing::sharedFile()); }, Shown::noData},
        {"a pipe in its place",
            [] {
                std::filesystem::create_directories(testing::sharedFile().parent_path());
                // Opening a pipe for reading normally blocks until a writer appears, and none does
                // here, so a plain blocking open would hang the test. A failed ASSERT leaves only
                // this lambda, not the whole test.
                ASSERT_EQ(::mkfifo(testing::sharedFile().c_str(), 0600), 0);
            },
            Shown::noData},
        {"exactly 16 MiB", file(paddedTo(SharedSnapshot::maximumFileSize)), Shown::drawn},
        {"counts and targets at the edges", file(with([](Json& j) {
             j["quota"]["count"] = -5;
             j["quota"]["target"] = std::numeric_limits<std::int64_t>::max();
             panel(j, WidgetSize::small)["todayCount"] = std::numeric_limits<std::int64_t>::min();
             panel(j, WidgetSize::large)["points"][3]["count"] = std::numeric_limits<std::int64_t>::max();
             panel(j, WidgetSize::large)["points"][4]["average"] = -1e300;
         })),
            Shown::drawn},
        {"a sync in the year 9999", file(with([](Json& j) { j["lastSuccessfulSync"] = "9999-12-31T23:59:59Z"; })),
            Shown::drawn},
        {"a sync in the year 1", file(with([](Json& j) { j["lastSuccessfulSync"] = "0001-01-01T00:00:00Z"; })),
            Shown::drawn},
        {"a hundred thousand days in a panel", file(with([](Json& j) {
             panel(j, WidgetSize::small)["points"] = points(50'000);
             panel(j, WidgetSize::medium)["points"] = points(50'000);
             panel(j, WidgetSize::medium)["chartStyle"] = "line";
             panel(j, WidgetSize::large)["points"] = points(100'000);
         })),
            Shown::drawn},
        {"5,000 panels of one size", file(with([](Json& j) {
             // Only copies of the large panel remain afterwards, so the small and medium windows
             // find none of their size and are still expected not to show the empty state. The
             // copies are collected first because `panel` searches `j` on each turn.
             Json widgets = Json::array();
             for (int i = 0; i < 5'000; ++i)
                 widgets.push_back(panel(j, WidgetSize::large));
             j["widgets"] = widgets;
         })),
            Shown::drawn},
        {"a theme of 100,000 colours", file(with([](Json& j) {
             Json gradient = Json::array();
             // Neighbouring colours differ: red alternates between 0.9 and 0.1, and blue runs
             // through 0, 0.5 and 1, since `i % 3` is taken before the division.
             for (int i = 0; i < 100'000; ++i)
                 gradient.push_back({{"red", i % 2 ? 0.1 : 0.9}, {"green", 0.5}, {"blue", i % 3 / 2.0}});
             j["theme"] = {{"light", {{"gradient", gradient}, {"trend", {{"red", 0}, {"green", 0}, {"blue", 1}}}}}};
         })),
            Shown::drawn},
        {"a theme without colours and with components far out of range", file(with([](Json& j) {
             const Json wild = {{"red", 1e300}, {"green", -7}, {"blue", 0.5}};
             j["theme"] = {{"light", {{"gradient", Json::array()}, {"trend", wild}, {"accent", wild}}},
                 {"dark", {{"gradient", Json::array({wild, wild})}, {"trend", wild}}}};
             j["appearance"] = "dark";
         })),
            Shown::drawn},
        {"a unit of a million letters", file(with([](Json& j) { j["quota"]["unit"] = std::string(1'000'000, 'W'); })),
            Shown::drawn},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Removes whatever the case before left, be it a file, a folder or a pipe; a leftover
        // folder would stop the next file from being written.
        std::filesystem::remove_all(testing::sharedFile());
        c.write();
        testing::RecordingOpener opener;
        WidgetHost host(
            {WidgetSize::small, WidgetSize::medium, WidgetSize::large}, testing::hostServices(clock.clock(), opener));
        host.show();
        EXPECT_EQ(host.entry().snapshot == nullptr, c.shown == Shown::noData);
        for (const auto& window : host.windows()) {
            const auto& content = window->view().content();
            const auto state = widgetContentModel(content.data(), content.context()).state;
            EXPECT_EQ(state == WidgetContentState::noData, c.shown == Shown::noData)
                << testing::sizeName(window->widgetSize()).toStdString();
            const QImage image = testing::grabbed(*window);
            EXPECT_EQ(image.size(), widgetFrameSize(window->widgetSize()).toSize());
            if (c.shown == Shown::drawn) {
                // The number is the case's index padded to two digits, so "exactly 16 MiB", at
                // index 15, gives names starting with "hostile-15-".
                testing::writeArtifact(image,
                    QStringLiteral("hostile-%1-%2")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(testing::sizeName(window->widgetSize())));
            }
        }
        // The minute marks stay finite and in order whatever the sync time.
        const auto& entries = host.timeline().entries;
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
            [](const SnapshotEntry& a, const SnapshotEntry& b) { return a.date < b.date; }));
        // A sync in the year 9999 puts the next mark nearly eight thousand years ahead, so the
        // wait has to be capped; one in the year 1 must not make it negative.
        EXPECT_LE(host.pendingWait(), WidgetHost::kLongestWait);
        EXPECT_GE(host.pendingWait(), Seconds {0});
    }
}

} // namespace
} // namespace vesk
