/*
 * Checks how a snapshot and the desktop palette together decide what the widget shows: theme,
 * light or dark look, background, mismatch note and relative sync time. The first tests call the
 * style and content functions directly; the later ones hand entries to a view and look at its
 * content or at the pixels of a grabbed image. Tests that grab an image change the application's
 * palette, which the whole process shares, and therefore hold a guard that restores it.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "model/BuildStamp.h"
#include "support/TestValues.h"
#include "theme/ThemePreset.h"
#include "widget-tests/WidgetTestSupport.h"
#include "widget/VeskographWidget.h"

namespace vesk {
namespace {

using testing::at;

const Instant kSynced = at("2025-03-07T13:04:00Z");
// Five minutes after the sync, so the relative time in the footer can be followed from here.
const Instant kNow = kSynced + Seconds {5 * 60};

std::shared_ptr<const DashboardSnapshot> shared(DashboardSnapshot snapshot)
{
    return std::make_shared<const DashboardSnapshot>(std::move(snapshot));
}

// A null `appearance` leaves the choice unset in the snapshot, which the style table expects to
// act like `system`.
DashboardSnapshot withAppearance(std::optional<AppearanceMode> appearance)
{
    DashboardSnapshot s = testing::syncedSnapshot(kSynced);
    s.appearance = appearance;
    return s;
}

// Puts the desktop's palette back at the end of a test that changes it.
struct DesktopPalette {
    // Members are initialised before the constructor's body runs, so this keeps the palette from
    // before the change. Declare the guard first in a test: it is then destroyed last, after the
    // view.
    QPalette saved = QApplication::palette();
    explicit DesktopPalette(bool dark) { QApplication::setPalette(testing::desktopPalette(dark)); }
    ~DesktopPalette() { QApplication::setPalette(saved); }
};

TEST(VeskographWidget, ConfigurationAndClickTarget)
{
    EXPECT_EQ(VeskographWidget::kind, "VeskographWidget");
    EXPECT_EQ(VeskographWidget::displayName(), "Veskograph");
    EXPECT_EQ(
        VeskographWidget::description(), "Your daily vesk, quantified. Set up each size in Veskograph's Widgets tab.");
    EXPECT_EQ(VeskographWidget::supportedSizes,
        (std::array<WidgetSize, 3> {WidgetSize::small, WidgetSize::medium, WidgetSize::large}));
    const QUrl url = VeskographWidget::url();
    EXPECT_EQ(url.toString(), "veskograph://open");
    EXPECT_EQ(url.scheme(), "veskograph");
    EXPECT_EQ(url.host(), "open");
    // The address consists of scheme and host alone; a path, query or fragment would fail here
    // even if the two checks above still held.
    EXPECT_TRUE(url.path().isEmpty() && !url.hasQuery() && !url.hasFragment());
}

TEST(WidgetEntryStyle, ThemeAppearanceAndBackgroundFromTheSnapshotOrTheDesktop)
{
    DashboardSnapshot themed = withAppearance(AppearanceMode::system);
    // The preset has to resolve to something other than the standard theme, or the last case could
    // not tell whether the snapshot's theme was used.
    const ThemePreset& other = ThemePreset::all().at(3);
    themed.theme = other.theme();
    // `darkDesktop` is the input, `dark` the expected look. `forced` is expected only where the
    // snapshot itself asks for light or dark. The background tells the two apart: a forced dark
    // look has 1E1E1E, a dark look taken from the desktop 2C2C2E.
    struct Case {
        const char* what;
        std::optional<DashboardSnapshot> snapshot;
        bool darkDesktop;
        bool dark;
        QColor background;
        bool forced;
        VeskTheme theme;
    };
    const VeskTheme standard = ColorTheme::standard().resolved();
    const std::vector<Case> cases {
        {"no snapshot, light desktop", std::nullopt, false, false, QColor(0xE9, 0xE9, 0xEB), false, standard},
        {"no snapshot, dark desktop", std::nullopt, true, true, QColor(0x2C, 0x2C, 0x2E), false, standard},
        {"dark on a light desktop", withAppearance(AppearanceMode::dark), false, true, QColor(0x1E, 0x1E, 0x1E), true,
            standard},
        {"light on a dark desktop", withAppearance(AppearanceMode::light), true, false, QColor(0xF5, 0xF5, 0xF5), true,
            standard},
        {"system on a dark desktop", withAppearance(AppearanceMode::system), true, true, QColor(0x2C, 0x2C, 0x2E),
            false, standard},
        {"no appearance on a light desktop", withAppearance(std::nullopt), false, false, QColor(0xE9, 0xE9, 0xEB),
            false, standard},
        {"the snapshot's own theme", themed, false, false, QColor(0xE9, 0xE9, 0xEB), false, other.theme().resolved()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WidgetEntryStyle style
            = widgetEntryStyle(c.snapshot ? &*c.snapshot : nullptr, testing::desktopPalette(c.darkDesktop));
        EXPECT_EQ(style.look.dark, c.dark);
        EXPECT_EQ(style.look.background, c.background);
        EXPECT_EQ(style.forced, c.forced);
        EXPECT_EQ(style.theme, c.theme);
        // The context handed to the content must agree with the style it comes from, so look and
        // theme are checked again on it.
        const ViewContext context = style.context();
        EXPECT_EQ(context.dark, c.dark);
        EXPECT_EQ(context.renderingMode, RenderingMode::fullColor);
        EXPECT_EQ(context.theme, c.theme);
    }
}

TEST(WidgetEntryContent, TheMismatchNoteComparesWithThisProgramsBuild)
{
    DashboardSnapshot s = testing::syncedSnapshot(kSynced);
    // Captures `s` by reference and copies it into a new entry on each call, so the change of
    // `writerBuild` below shows up in the next call.
    const auto model = [&] {
        const auto content = widgetEntryContent({kNow, shared(s)}, WidgetSize::medium);
        EXPECT_EQ(content.reader, BuildStamp::current());
        EXPECT_EQ(content.now, kNow);
        return widgetContentModel(content, ViewContext::standard());
    };
    EXPECT_FALSE(model().mismatch);
    // A made-up stamp that differs from the running build. The mismatch only adds a note: the
    // state checked below is still `layout`.
    s.writerBuild = BuildStamp {"99.0", "7", "0123abc"};
    EXPECT_TRUE(model().mismatch);
    EXPECT_EQ(model().state, WidgetContentState::layout);
}

TEST(VeskographWidgetView, TheNextMinuteOfATimelineMovesOnlyThePresent)
{
    VeskographWidgetView view(WidgetSize::medium);
    EXPECT_EQ(view.sizeHint(), QSize(364, 170));
    EXPECT_FALSE(view.content().data().snapshot);

    const auto snapshot = shared(withAppearance(AppearanceMode::dark));
    view.setEntry({kNow, snapshot});
    EXPECT_EQ(*view.content().data().snapshot, *snapshot);
    EXPECT_TRUE(view.style().forced);
    // Kept as text for the comparison after the next entry; at this point the sync is five minutes
    // old.
    const QString before = widgetContentModel(view.content().data(), view.content().context()).footerSync;

    // The same snapshot pointer with a later date: 13:10 less 13:04 gives the six minutes expected
    // in the footer.
    view.setEntry({kNow + Seconds {60}, snapshot});
    EXPECT_EQ(view.content().data().now, kNow + Seconds {60});
    const QString after = widgetContentModel(view.content().data(), view.content().context()).footerSync;
    EXPECT_NE(before, after);
    EXPECT_TRUE(after.contains("(6m ago)")) << after.toStdString();

    // A new timeline without a snapshot: no data, following the desktop again.
    view.setEntry({kNow + Seconds {120}, nullptr});
    // The entry before was forced dark, so this also shows that neither its snapshot nor its style
    // is left behind.
    EXPECT_FALSE(view.content().data().snapshot);
    EXPECT_FALSE(view.style().forced);
    EXPECT_EQ(widgetContentModel(view.content().data(), view.content().context()).state, WidgetContentState::noData);
}

TEST(VeskographWidgetView, ForcedDarkDrawsTheThemesDarkAppearanceOnItsBackgroundOnALightDesktop)
{
    // With a light desktop, a dark background in the image can only come from the snapshot's
    // appearance.
    DesktopPalette desktop(false);
    VeskographWidgetView view(WidgetSize::small);
    view.resize(view.sizeHint());
    view.setEntry({kNow, shared(withAppearance(AppearanceMode::dark))});
    const QImage image = view.grab().toImage();
    testing::writeArtifact(image, "view-small-forced-dark-on-light-desktop");
    EXPECT_TRUE(testing::near(testing::pixelAt(image, 2, 2), QColor(0x1E, 0x1E, 0x1E)));
    EXPECT_TRUE(view.content().context().dark);

    // The count is drawn in the dark appearance's primary colour: some pixel of it is that light.
    const QRectF frame(QPointF(0, 0), widgetFrameSize(WidgetSize::small));
    // Works out the layout again from the view's own content, with the frame shrunk by the margin
    // on each side, to learn where in the image the count should be.
    const auto layout
        = layoutWidgetContent(frame.adjusted(kWidgetMargin, kWidgetMargin, -kWidgetMargin, -kWidgetMargin),
            view.content().data(), view.content().context());
    // Samples the count's rectangle in steps of one and counts points within 12 of the light text
    // colour. Smoothed glyph edges blend into the background and may not match, so the test asks
    // for more than 20 hits, not for a share of the area.
    int light = 0;
    for (qreal x = layout.count.left(); x < layout.count.right(); x += 1)
        for (qreal y = layout.count.top(); y < layout.count.bottom(); y += 1)
            light += testing::near(testing::pixelAt(image, x, y), QColor(0xF5, 0xF5, 0xF7), 12) ? 1 : 0;
    EXPECT_GT(light, 20);
}

TEST(VeskographWidgetView, SystemAppearanceFollowsTheDesktopAsItChanges)
{
    DesktopPalette desktop(false);
    VeskographWidgetView view(WidgetSize::small);
    view.resize(view.sizeHint());
    view.setEntry({kNow, shared(withAppearance(AppearanceMode::system))});
    QImage image = view.grab().toImage();
    EXPECT_TRUE(testing::near(testing::pixelAt(image, 2, 2), QColor(0xE9, 0xE9, 0xEB)));
    EXPECT_FALSE(view.content().context().dark);

    // The desktop turns dark while the same entry is shown.
    QApplication::setPalette(testing::desktopPalette(true));
    QApplication::processEvents();
    image = view.grab().toImage();
    EXPECT_TRUE(testing::near(testing::pixelAt(image, 2, 2), QColor(0x2C, 0x2C, 0x2E)));
    EXPECT_TRUE(view.content().context().dark);
}

} // namespace
} // namespace vesk
