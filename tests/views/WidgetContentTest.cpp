/*
 * Checks what the desktop widget shows in its three sizes, following a snapshot into a model, then
 * a layout, then pixels and accessible items. synced() builds a complete snapshot, the tests
 * change the parts they are about, and content() adds the size, a fixed time and the reading
 * build. The model settles whether a message or a panel is shown, and the layout carries that
 * model along with its rectangles. The rendering tests compute the layout again with the same
 * margin, so that they know where to look for ink.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QPalette>

#include "views-tests/ViewsTestSupport.h"
#include "views/Render.h"
#include "views/ViewWidgets.h"
#include "views/WidgetContent.h"

namespace vesk {
namespace {

using testing::day;
using State = WidgetContentState;
using Counts = std::vector<std::optional<std::int64_t>>;

const Instant kSynced = *parseISO8601("2025-03-07T13:04:00Z"); // 2:04 PM in Berlin
// 320 seconds later; the odd 20 seconds are dropped in the footer, which reads 5m ago.
const Instant kNow = kSynced + Seconds {5 * 60 + 20};
const BuildStamp kReader {"1.2", "40", "abc123"};
// U+202F, the narrow no-break space that en_US time formats can put before PM. It looks like an
// ordinary space on screen but does not compare equal to one.
const QString kNarrowSpace = QString(QChar(0x202F));

Counts counts(std::size_t n)
{
    // The sequence is the same on each run: seven days give 0, 5, 1, 6, none, 7, 3. The gaps at i
    // % 6 == 4 put an uncovered day into a series of five days or more.
    Counts result;
    for (std::size_t i = 0; i < n; ++i)
        result.push_back(i % 6 == 4 ? std::nullopt : std::optional<std::int64_t>(static_cast<std::int64_t>(i * 5 % 9)));
    return result;
}

DashboardSnapshot::Widget panel(
    WidgetSize size, WidgetHeadline headline, Metric metric, ChartStyle style, std::size_t days, std::int64_t today)
{
    // The series ends on 7 March, so its first day is 1 - days away: 1 March for seven days. The
    // cast to a signed type comes first, because 1 - days in std::size_t would wrap round. The
    // count for today is passed separately and need not match the last point.
    const CalendarDay last = day(2025, 3, 7);
    return {size, headline, metric, style,
        testing::points(last.adding(1 - static_cast<std::int64_t>(days)), counts(days), true), today};
}

// A synced snapshot with a token: a quota of PRs opened (3 of 5) and a panel for every size.
DashboardSnapshot synced()
{
    // Built anew on each call, so a test may change its copy freely. The medium panel has 6 as its
    // count for today, while its last point and the quota are both 3; this shows whether a
    // headline took the panel's own count.
    DashboardSnapshot s;
    s.login = "octo";
    s.tier = SnapshotTier::token;
    s.lastSuccessfulSync = kSynced;
    s.quota = DashboardSnapshot::Quota {"Daily vesk quota", 3, 5, "PRs opened", "all repositories", false, true, {}};
    s.writerBuild = BuildStamp {"1.2", "40", "def456"}; // another commit alone is no mismatch
    s.widgets = {panel(WidgetSize::small, WidgetHeadline::quota, Metric::prsOpened, ChartStyle::grid, 0, 3),
        panel(WidgetSize::medium, WidgetHeadline::today, Metric::contributions, ChartStyle::grid, 7, 6),
        panel(WidgetSize::large, WidgetHeadline::quota, Metric::prsOpened, ChartStyle::columns, 30, 3)};
    return s;
}

DashboardSnapshot::Widget& widgetOf(DashboardSnapshot& s, WidgetSize size)
{
    // The reference points into s.widgets and holds only until that vector grows or is cleared. A
    // missing size is appended first, so the caller has a panel to change in either case.
    for (auto& w : s.widgets) {
        if (w.size == size)
            return w;
    }
    s.widgets.push_back(panel(size, WidgetHeadline::today, Metric::contributions, ChartStyle::grid, 7, 1));
    return s.widgets.back();
}

WidgetContent content(std::optional<DashboardSnapshot> snapshot, WidgetSize size)
{
    return {std::move(snapshot), size, kNow, kReader};
}

QString sizeName(WidgetSize size)
{
    // A string view need not end in a zero byte, so the length is passed along.
    const std::string_view name = enumText(size);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

const std::vector<WidgetSize> kSizes {WidgetSize::small, WidgetSize::medium, WidgetSize::large};

TEST(WidgetContent, MessagesDecidedInOrderForEverySize)
{
    // The snapshot is made per size because the change has to hit the panel of the size under
    // test. The rows also fix the order of the decisions: an unconfigured tier wins over existing
    // panels, and the question of a token needs a panel first, since it depends on that panel's
    // metric.
    struct Case {
        const char* what;
        std::function<std::optional<DashboardSnapshot>(WidgetSize)> snapshot;
        State state;
        QString title;
        QString text;
    };
    // The change is captured by value: the inner function is stored in the table and runs after
    // this call has ended, when a reference to the parameter would dangle.
    const auto with = [](std::function<void(DashboardSnapshot&, WidgetSize)> change) {
        return [change](WidgetSize size) {
            DashboardSnapshot s = synced();
            change(s, size);
            return std::optional<DashboardSnapshot>(s);
        };
    };
    const std::vector<Case> cases {
        {"no snapshot", [](WidgetSize) { return std::nullopt; }, State::noData, "No data yet",
            "Open Veskograph to fill this in."},
        {"the placeholder", [](WidgetSize) { return DashboardSnapshot::placeholder(); }, State::notConfigured,
            "Veskograph", "Open the app and enter a GitHub username."},
        {"not configured even with panels",
            with([](DashboardSnapshot& s, WidgetSize) { s.tier = SnapshotTier::notConfigured; }), State::notConfigured,
            "Veskograph", "Open the app and enter a GitHub username."},
        {"no panel for the size", with([](DashboardSnapshot& s, WidgetSize) { s.widgets.clear(); }), State::updateApp,
            "Update Veskograph", "Open the app to refresh this widget."},
        {"a username alone and a merged-PR panel", with([](DashboardSnapshot& s, WidgetSize size) {
             s.tier = SnapshotTier::usernameOnly;
             widgetOf(s, size).metric = Metric::prsMerged;
         }),
            State::tokenNeeded, "Authored PRs merged needs a GitHub token",
            "Add one in Settings, or show Contributions instead."},
        {"a username alone and contributions", with([](DashboardSnapshot& s, WidgetSize size) {
             // The quota still counts PRs opened here. It is the panel's metric, not the quota's,
             // that decides whether a token is needed.
             s.tier = SnapshotTier::usernameOnly;
             widgetOf(s, size).metric = Metric::contributions;
         }),
            State::layout, "", ""},
        {"a token and a PR metric",
            with([](DashboardSnapshot& s, WidgetSize size) { widgetOf(s, size).metric = Metric::prsMerged; }),
            State::layout, "", ""},
    };
    for (const auto& c : cases) {
        for (const auto size : kSizes) {
            const auto model = widgetContentModel(content(c.snapshot(size), size), testing::context());
            const std::string where = std::string(c.what) + " / " + std::string(enumText(size));
            EXPECT_EQ(model.state, c.state) << where;
            EXPECT_EQ(model.title, c.title) << where;
            EXPECT_EQ(model.text, c.text) << where;
            // A message state comes without a panel, so the optional has to be checked before it
            // is read.
            EXPECT_EQ(model.panel.has_value(), c.state == State::layout) << where;
            EXPECT_FALSE(model.mismatch) << where;
        }
    }
}

TEST(WidgetContent, HeadlinesAndFootersOfTheLayouts)
{
    // A quota headline takes count and target from the quota if there is one. Otherwise the
    // panel's own count for today is shown, the target is empty and the caption ends in "so far".
    // The medium quota rows show the difference: they expect 3, although the panel's count is 6.
    struct Case {
        const char* what;
        WidgetSize size;
        std::function<void(DashboardSnapshot&)> change;
        QString count;
        QString target;
        QString caption;
        QString footerWindow; // medium and large
    };
    const auto none = [](DashboardSnapshot&) {};
    const std::vector<Case> cases {
        {"quota headline", WidgetSize::small, none, "3", "/ 5", "PRs opened today", ""},
        {"quota headline without a quota: today's count", WidgetSize::small,
            [](DashboardSnapshot& s) { s.quota.reset(); }, "3", "", "PRs opened today so far", ""},
        {"no count today: the en dash", WidgetSize::small,
            [](DashboardSnapshot& s) {
                // Both sources have to go; with the quota alone removed, the panel's 3 would be
                // shown instead of the dash.
                s.quota.reset();
                widgetOf(s, WidgetSize::small).todayCount.reset();
            },
            QString(QChar(0x2013)), "", "PRs opened today so far", ""},
        {"today headline", WidgetSize::medium, none, "6", "", "contributions today so far", "Last 7 days"},
        // The quota counts PRs opened while the panel shows contributions.
        {"quota of another metric", WidgetSize::medium,
            [](DashboardSnapshot& s) { widgetOf(s, WidgetSize::medium).headline = WidgetHeadline::quota; }, "3", "/ 5",
            "PRs opened today", "Contributions, last 7 days"},
        {"quota of the same metric", WidgetSize::medium,
            [](DashboardSnapshot& s) {
                // With the panel's metric equal to the quota's, the caption already names it and
                // the footer is left with the window alone.
                auto& w = widgetOf(s, WidgetSize::medium);
                w.headline = WidgetHeadline::quota;
                w.metric = Metric::prsOpened;
            },
            "3", "/ 5", "PRs opened today", "Last 7 days"},
        {"large columns of 30 days", WidgetSize::large, none, "3", "/ 5", "PRs opened today", "Last 30 days"},
        {"large grid", WidgetSize::large,
            [](DashboardSnapshot& s) { widgetOf(s, WidgetSize::large).chartStyle = ChartStyle::grid; }, "3", "/ 5",
            "PRs opened today", "Last 5 weeks"},
    };
    for (const auto& c : cases) {
        DashboardSnapshot s = synced();
        c.change(s);
        const auto model = widgetContentModel(content(s, c.size), testing::context());
        ASSERT_EQ(model.state, State::layout) << c.what;
        EXPECT_EQ(model.count, c.count) << c.what;
        EXPECT_EQ(model.target, c.target) << c.what;
        EXPECT_EQ(model.caption, c.caption) << c.what;
        // The small rows leave this column empty in the table, and Today is expected for them.
        EXPECT_EQ(model.footerWindow, c.footerWindow.isEmpty() ? QStringLiteral("Today") : c.footerWindow) << c.what;
    }

    DashboardSnapshot s = synced();
    // The small size gives the time alone, while the medium footer adds the age in brackets.
    // Without a sync the two have different wordings as well.
    auto model = widgetContentModel(content(s, WidgetSize::small), testing::context());
    EXPECT_EQ(model.syncLine, QStringLiteral("Synced 2:04") + kNarrowSpace + QStringLiteral("PM"));
    model = widgetContentModel(content(s, WidgetSize::medium), testing::context());
    EXPECT_EQ(model.footerSync, QStringLiteral("Synced 2:04") + kNarrowSpace + QStringLiteral("PM (5m ago)"));
    s.lastSuccessfulSync.reset();
    EXPECT_EQ(
        widgetContentModel(content(s, WidgetSize::small), testing::context()).syncLine, QStringLiteral("Synced never"));
    EXPECT_EQ(widgetContentModel(content(s, WidgetSize::large), testing::context()).footerSync,
        QStringLiteral("Not synced yet"));
}

TEST(WidgetContent, MismatchNoteComparesTheWriterWithTheReader)
{
    // The note needs a version or build that differs and both sides known. An unknown version or
    // an empty build rules it out even if the other part differs, as in the row with 1.3 against
    // 1.2.
    struct Case {
        const char* what;
        std::optional<BuildStamp> writer;
        BuildStamp reader;
        bool note;
    };
    const std::vector<Case> cases {
        {"same version and build", BuildStamp {"1.2", "40", "x"}, kReader, false},
        {"another version", BuildStamp {"1.3", "40", "abc123"}, kReader, true},
        {"another build", BuildStamp {"1.2", "41", "abc123"}, kReader, true},
        {"writer unknown", BuildStamp {"unknown", "41", "abc123"}, kReader, false},
        {"reader's build empty", BuildStamp {"1.3", "41", "x"}, BuildStamp {"1.2", "", "x"}, false},
        {"no writer", std::nullopt, kReader, false},
    };
    for (const auto& c : cases) {
        DashboardSnapshot s = synced();
        s.writerBuild = c.writer;
        for (const auto size : kSizes) {
            EXPECT_EQ(widgetContentModel({s, size, kNow, c.reader}, testing::context()).mismatch, c.note) << c.what;
            // A message state shows the note too.
            s.widgets.clear();
            EXPECT_EQ(widgetContentModel({s, size, kNow, c.reader}, testing::context()).mismatch, c.note) << c.what;
        }
    }
    EXPECT_FALSE(widgetContentModel({std::nullopt, WidgetSize::small, kNow, kReader}, testing::context()).mismatch);
}

TEST(WidgetContent, LayoutsStackTheirPartsInsideTheMargin)
{
    const ViewContext context = testing::context();
    // The parts are laid out in the frame less 16 on each side: 138 by 138 for small, 332 by 138
    // for medium, 332 by 350 for large.
    const auto inner
        = [](WidgetSize size) { return QRectF(QPointF(0, 0), widgetFrameSize(size)).adjusted(16, 16, -16, -16); };
    EXPECT_EQ(widgetFrameSize(WidgetSize::small), QSizeF(170, 170));
    EXPECT_EQ(widgetFrameSize(WidgetSize::medium), QSizeF(364, 170));
    EXPECT_EQ(widgetFrameSize(WidgetSize::large), QSizeF(364, 382));

    DashboardSnapshot s = synced();
    auto layout = layoutWidgetContent(inner(WidgetSize::small), content(s, WidgetSize::small), context);
    EXPECT_EQ(layout.meter.height(), 6);
    EXPECT_GT(layout.meter.top(), layout.count.bottom());
    EXPECT_GT(layout.caption.top(), layout.meter.bottom());
    EXPECT_NEAR(layout.syncLine.bottom(), inner(WidgetSize::small).bottom(), 1e-9);

    // Medium: the meter beside the count, standing on its baseline; the strip over the footer.
    widgetOf(s, WidgetSize::medium).headline = WidgetHeadline::quota;
    layout = layoutWidgetContent(inner(WidgetSize::medium), content(s, WidgetSize::medium), context);
    EXPECT_EQ(layout.meter.height(), 5);
    EXPECT_GT(layout.meter.left(), layout.target.right());
    EXPECT_LT(layout.meter.bottom(), layout.count.bottom());
    EXPECT_NEAR(layout.footerWindow.bottom(), inner(WidgetSize::medium).bottom(), 1e-9);
    EXPECT_NEAR(layout.body.bottom(), layout.footerWindow.top() - 8, 1e-9);
    EXPECT_NEAR(layout.footerWindow.right(), inner(WidgetSize::medium).right(), 1e-9);

    // Large: the chart takes what the headline and the footer leave; the note pushes everything up.
    s.writerBuild = BuildStamp {"9.9", "1", "x"};
    layout = layoutWidgetContent(inner(WidgetSize::large), content(s, WidgetSize::large), context);
    EXPECT_NEAR(layout.body.top(), layout.caption.bottom() + 10, 1e-9);
    EXPECT_NEAR(layout.body.bottom(), layout.footerWindow.top() - 10, 1e-9);
    EXPECT_NEAR(layout.note.bottom(), inner(WidgetSize::large).bottom(), 1e-9);
    EXPECT_NEAR(layout.footerWindow.bottom(), layout.note.top() - 4, 1e-9);
    EXPECT_LE(layout.noteLines.lines.size(), 2);

    // The window label keeps its width when the sync text is long; the sync text is cut.
    s.lastSuccessfulSync = kSynced - Seconds {86400.0 * 40};
    widgetOf(s, WidgetSize::medium).metric = Metric::prsMerged;
    layout = layoutWidgetContent(QRectF(0, 0, 200, 138), content(s, WidgetSize::medium), context);
    EXPECT_EQ(layout.model.footerWindow, QStringLiteral("Authored PRs merged, last 7 days"));
    EXPECT_NEAR(layout.footerWindow.width(),
        QFontMetricsF(viewFont(TextStyle::caption2)).horizontalAdvance(layout.model.footerWindow), 1e-9);
    EXPECT_TRUE(layout.footerSyncShown.endsWith(QChar(0x2026)));
}

int inkIn(const QImage& image, const QRectF& rect, const QColor& background)
{
    // Counts the pixels that differ from the background. The tolerance of 24 keeps very faint
    // traces of smoothed edges out of the sum.
    int ink = 0;
    const qreal ratio = image.devicePixelRatio();
    // Layout points become pixels by the image's ratio, so 10 points are 20 pixels at ratio 2. The
    // intersection with image.rect() keeps pixelColor inside the image, and an empty rectangle
    // gives 0. bottom() and right() of a QRect are the last pixels inside it, hence the <= in the
    // loops.
    const QRect pixels = QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect() & image.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ink += testing::near(image.pixelColor(x, y), background, 24) ? 0 : 1;
    }
    return ink;
}

TEST(WidgetContent, EveryStateInEverySizeRendersInBothAppearances)
{
    // Twelve states in three sizes and two appearances make 72 images. The function runs again for
    // each of them, so a change made for one image cannot reach the next.
    struct Named {
        QString name;
        std::function<std::optional<DashboardSnapshot>()> snapshot;
    };
    const auto changed = [](std::function<void(DashboardSnapshot&)> change) {
        return [change]() {
            DashboardSnapshot s = synced();
            change(s);
            return std::optional<DashboardSnapshot>(s);
        };
    };
    const std::vector<Named> states {
        {"no-data", [] { return std::nullopt; }},
        {"not-configured", [] { return DashboardSnapshot::placeholder(); }},
        {"update-app", changed([](DashboardSnapshot& s) { s.widgets.clear(); })},
        {"token-needed", changed([](DashboardSnapshot& s) {
             s.tier = SnapshotTier::usernameOnly;
             for (auto& w : s.widgets)
                 w.metric = Metric::prsMerged;
         })},
        {"quota", changed([](DashboardSnapshot& s) {
             for (auto& w : s.widgets)
                 w.headline = WidgetHeadline::quota;
         })},
        {"today", changed([](DashboardSnapshot& s) {
             for (auto& w : s.widgets)
                 w.headline = WidgetHeadline::today;
         })},
        {"no-count-never-synced", changed([](DashboardSnapshot& s) {
             // Both values are removed together, so one image shows the wording for a missing sync
             // and the dash for a missing count.
             s.lastSuccessfulSync.reset();
             for (auto& w : s.widgets) {
                 w.headline = WidgetHeadline::today;
                 w.todayCount.reset();
             }
         })},
        {"grid", changed([](DashboardSnapshot& s) {
             auto& w = widgetOf(s, WidgetSize::large);
             // 35 days that end on Friday, 7 March begin on Saturday, 1 February. With weeks from
             // Sunday they touch six weeks, one more than calendarGridModel keeps.
             w = panel(WidgetSize::large, WidgetHeadline::quota, Metric::prsOpened, ChartStyle::grid, 35, 3);
         })},
        {"line", changed([](DashboardSnapshot& s) { widgetOf(s, WidgetSize::large).chartStyle = ChartStyle::line; })},
        {"no-points", changed([](DashboardSnapshot& s) { widgetOf(s, WidgetSize::large).points.clear(); })},
        {"mismatch", changed([](DashboardSnapshot& s) {
             s.writerBuild = BuildStamp {"1.1", "39", "x"};
         })},
        {"mismatch-message", changed([](DashboardSnapshot& s) {
             s.writerBuild = BuildStamp {"1.1", "39", "x"};
             s.widgets.clear();
         })},
    };
    for (const auto& state : states) {
        for (const auto size : kSizes) {
            for (const bool dark : {false, true}) {
                const ViewContext context = testing::context(dark);
                const QColor background = toQColor(dark ? VeskTheme::darkBackground : VeskTheme::lightBackground);
                const WidgetContent c = content(state.snapshot(), size);
                const QImage image = renderWidget(c, context, background, 2);
                EXPECT_EQ(image.size(), (widgetFrameSize(size) * 2).toSize());
                testing::writeArtifact(
                    image, QStringLiteral("widget-%1-%2-%3").arg(state.name, sizeName(size), dark ? "dark" : "light"));
                const QRectF frame(QPointF(0, 0), widgetFrameSize(size));
                // The margin of 16 has to match the one renderWidget draws with, or the rectangles
                // checked below would not lie where the parts were painted.
                const auto layout = layoutWidgetContent(frame.adjusted(16, 16, -16, -16), c, context);
                // Nothing is drawn in the margin.
                EXPECT_EQ(inkIn(image, QRectF(0, 0, frame.width(), 15), background), 0) << state.name.toStdString();
                if (layout.model.mismatch) {
                    EXPECT_GT(inkIn(image, layout.note, background), 20) << state.name.toStdString();
                }
                // This state clears the points of the large panel only, so the empty body is
                // expected in that size alone.
                if (state.name == "no-points" && size == WidgetSize::large) {
                    EXPECT_EQ(inkIn(image, layout.body, background), 0);
                }
            }
        }
    }
    // The tinted form, through the render function only.
    const ViewContext tinted = testing::context(true, RenderingMode::accented);
    for (const auto size : kSizes) {
        testing::writeArtifact(renderWidget(content(synced(), size), tinted, QColor(0x20, 0x30, 0x60), 2),
            QStringLiteral("widget-quota-%1-accented").arg(sizeName(size)));
    }
}

TEST(WidgetContent, BackgroundFollowsTheSnapshotsAppearanceOrTheDesktop)
{
    // Each forced mode is paired with the opposite desktop, so a look that simply followed the
    // palette would fail. With the system mode or none the palette decides between dark and light.
    // The background is then not the window colour itself: for #EFEFEF it is #E9E9EB, the same
    // value that tertiaryFill returns.
    QPalette lightDesktop;
    lightDesktop.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    QPalette darkDesktop;
    darkDesktop.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
    struct Case {
        std::optional<AppearanceMode> appearance;
        const QPalette* desktop;
        bool dark;
        QColor background;
    };
    const std::vector<Case> cases {
        {AppearanceMode::dark, &lightDesktop, true, QColor(0x1E, 0x1E, 0x1E)},
        {AppearanceMode::light, &darkDesktop, false, QColor(0xF5, 0xF5, 0xF5)},
        {AppearanceMode::system, &lightDesktop, false, QColor(0xE9, 0xE9, 0xEB)},
        {AppearanceMode::system, &darkDesktop, true, QColor(0x2C, 0x2C, 0x2E)},
        {std::nullopt, &darkDesktop, true, QColor(0x2C, 0x2C, 0x2E)},
    };
    for (const auto& c : cases) {
        const WidgetLook look = widgetLook(c.appearance, *c.desktop);
        EXPECT_EQ(look.dark, c.dark);
        EXPECT_EQ(look.background, c.background);
    }
    EXPECT_EQ(tertiaryFill(lightDesktop), QColor(0xE9, 0xE9, 0xEB));

    // A snapshot forcing dark on a light desktop: the theme's dark appearance on #1E1E1E.
    DashboardSnapshot s = synced();
    s.appearance = AppearanceMode::dark;
    const WidgetLook look = widgetLook(s.appearance, lightDesktop);
    ViewContext context = testing::context(look.dark);
    const QImage image = renderWidget(content(s, WidgetSize::medium), context, look.background, 1);
    // Two points near opposite corners of the 364 by 170 frame. Both lie in the margin, where no
    // part of the content covers the background.
    EXPECT_EQ(testing::pixelAt(image, 2, 2), QColor(0x1E, 0x1E, 0x1E));
    EXPECT_EQ(testing::pixelAt(image, 362, 168), QColor(0x1E, 0x1E, 0x1E));
    const auto layout = layoutWidgetContent(QRectF(16, 16, 332, 138), content(s, WidgetSize::medium), context);
    // The count is drawn in the dark appearance's primary colour.
    bool primary = false;
    // At ratio 1 layout points are pixels, so the rectangle can be scanned as it is. One match is
    // enough and ends both loops: smoothed edges of the digit are mixtures, and pixels it covers
    // fully have the pure colour.
    const QRect count = layout.count.toAlignedRect();
    for (int y = count.top(); y <= count.bottom() && !primary; ++y) {
        for (int x = count.left(); x <= count.right() && !primary; ++x)
            primary = testing::near(image.pixelColor(x, y), SystemColors::of(true).primary, 6);
    }
    EXPECT_TRUE(primary);
}

TEST(WidgetContent, ViewTakesItsFrameAndNamesItsParts)
{
    WidgetContentView view(content(synced(), WidgetSize::medium));
    EXPECT_EQ(view.sizeHint(), QSize(364, 170));
    view.resize(view.sizeHint());
    view.show();
    const auto& items = view.items();
    ASSERT_EQ(items.size(), 9U); // the headline, seven days, the footer
    // The 6 is the panel's count for today, while the 3 of the last day comes from its points:
    // counts(7) ends with 6 * 5 % 9 = 3.
    EXPECT_EQ(items[0].name, QStringLiteral("6, contributions today so far"));
    EXPECT_EQ(items[7].name, QStringLiteral("Mar 7, 2025: 3 contributions so far (today, incomplete)"));
    EXPECT_EQ(items[8].name, QStringLiteral("Synced 2:04") + kNarrowSpace + QStringLiteral("PM (5m ago), Last 7 days"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&view)->childCount(), 9);
    // The view goes by the name of its first item, so after setData its own name has to follow the
    // new content, as checked at the end.
    EXPECT_EQ(view.accessibleName(), items[0].name);
    view.setData(content(std::nullopt, WidgetSize::medium));
    // The items are fetched again because setData replaces the content: nine entries become two,
    // with the message title first, and earlier indexes no longer apply.
    ASSERT_EQ(view.items().size(), 2U);
    EXPECT_EQ(view.items()[0].name, QStringLiteral("No data yet"));
    EXPECT_EQ(view.accessibleName(), QStringLiteral("No data yet"));
}

} // namespace
} // namespace vesk
