/*
 * Runs the program with its main window shown and checks that drawn colours follow the chosen
 * theme preset and the light or dark appearance. The fixture stores settings and a token, starts
 * the app, runs a sync and only then opens the window, so a test begins with showWindow. The tests
 * then change preset and appearance while the window stays open, and compare icons, palettes and
 * pixels of rendered pictures with tone colours worked out separately, or with the surface behind
 * them. Pictures are also written out as artifacts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include "app-tests/ShellFixture.h"
#include "app/appearance/AppearanceSettings.h"
#include "app/appearance/IconPushButton.h"
#include "app/appearance/PresetGrid.h"
#include "app/common/InfoButton.h"
#include "app/common/SegmentedPicker.h"
#include "app/common/SymbolButton.h"
#include "app/common/Tone.h"
#include "app/dashboard/DashboardHeader.h"
#include "app/dashboard/DashboardView.h"
#include "app/dashboard/QuotaCard.h"
#include "app/settings/PullRequestSection.h"
#include "app/settings/SettingsView.h"
#include "app/shell/MainView.h"
#include "model/PullRequestRecord.h"
#include "theme/ThemePreset.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewContext.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// The colour of a mark drawn on a plain surface, read back from the picture: the pixel inside the widget's rect
// (in the window's coordinates) that stands out most from the surface, which is sampled at the rect's top-left
// corner, where nothing is drawn.
struct Mark {
    QColor color;
    QColor surface;
};

Mark readMark(const QImage& shot, const QRect& rect)
{
    const QColor surface = pixelAt(shot, rect.left(), rect.top());
    return {strongestPixel(shot, rect, surface), surface};
}

// Sums the differences of the three channels and leaves alpha out, so it runs from 0 to 765. For
// example (10, 20, 30) and (12, 20, 29) are 3 apart, which is the most the symbol checks let pass.
int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Gives the widget's place in the window's own coordinates, as pictures of the whole window use
// them. The widget has to be a descendant of that window, which mapTo requires.
QRect rectIn(const QWidget& widget, const QWidget& window)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The real program with its main window shown, a token of octo's and a quota reached by today's merged PRs.
struct ThemedColoursTest : ShellTest {
    // Null until showWindow has run. The pointer is borrowed from the app, which hands out its
    // main window.
    MainView* window = nullptr;

    // The sync the model runs: today's merged PR, reported as octo's.
    void enqueueSync()
    {
        // Fills the cache before it returns the report, so the merged PR is already stored when
        // the sync is reported as done. It leaves one result in the queue, which is why sync()
        // enqueues again for each run.
        runner->enqueue([this](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
            const Instant now = request.now();
            PullRequestRecord merged;
            merged.id = "PR_1";
            merged.number = 1;
            merged.title = "Merged today";
            merged.repository = "octo/app";
            merged.url = "https://github.com/octo/app/pull/1";
            merged.createdAt = now - Seconds {120.0};
            merged.mergedAt = now - Seconds {60.0};
            cache->reset("octo");
            cache->replacePullRequests({merged}, now - Seconds {400 * 86400.0}, false, {}, now);
            return verifiedReport(request, "octo");
        });
    }

    void sync()
    {
        // The result has to be queued before the refresh that starts the run. The wait then goes
        // on until the gate is free, so callers look at the window after the sync and not in the
        // middle of it.
        enqueueSync();
        app->model().refresh();
        ASSERT_TRUE(processEventsUntil([this] { return !app->model().gate().isRunning(); }));
    }

    void showWindow()
    {
        DashboardSettings settings = octoSettings();
        // A goal of one merged PR is reached by the single PR the sync stores. The tests of the
        // Activity tab need this, as they require the quota card's evidence button to be visible.
        settings.goal = Goal {Metric::prsMerged, 1};
        settings.theme = ThemePreset::all()[2].theme();
        settings.appearance = AppearanceMode::light;
        storeSettings(settings);
        saveToken("github_pat_octo", "Personal", "octo");
        // Settings and token are stored by now, so the app starts with them. The sync that follows
        // comes before the window is opened.
        startApp(false);
        sync();
        app->model().showMainWindow();
        window = app->mainWindow();
        ASSERT_NE(window, nullptr);
        window->resize(760, 1100);
        QApplication::processEvents();
    }

    // Changes the settings while the window is shown, as the Settings tab does.
    void set(int preset, bool dark)
    {
        // Starts from the model's current settings, so that a goal set earlier survives and only
        // theme and appearance change. The disabled-controls test relies on this when it sets the
        // goal first and calls set() afterwards.
        DashboardSettings settings = app->model().settings();
        settings.theme = ThemePreset::all()[static_cast<std::size_t>(preset)].theme();
        settings.appearance = dark ? AppearanceMode::dark : AppearanceMode::light;
        app->model().setSettings(settings);
        // Handling one event can post others, such as a layout or a repaint, so several passes are
        // made before anything is read from the window.
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }

    // Works out the expected look from the preset list alone, without asking the window, so a
    // widget that kept an old theme cannot supply its own expected colour.
    static ViewContext lookContext(int preset, bool dark)
    {
        ViewContext context;
        context.theme = ThemePreset::all()[static_cast<std::size_t>(preset)].theme().resolved();
        context.dark = dark;
        return context;
    }

    // What accent texts are drawn in: the theme's accent text, made readable on a card too.
    QColor accentText(int preset, bool dark) const { return toneColor(Tone::accentText, lookContext(preset, dark)); }
};

// Two presets whose accents differ, in a light and a dark appearance, reached both ways round.
struct Look {
    // An index into ThemePreset::all().
    int preset;
    bool dark;
};
// Each step changes one thing: from the first look to the second only the appearance, then only
// the preset, then only the appearance again. The first look equals what showWindow sets up, so it
// checks the window as it opened.
constexpr Look kLooks[] = {{2, false}, {2, true}, {4, true}, {4, false}};

QString lookName(const char* tab, const Look& look)
{
    return QStringLiteral("colours-%1-%2-%3")
        .arg(QLatin1String(tab), QString::fromStdString(ThemePreset::all()[static_cast<std::size_t>(look.preset)].id()),
            look.dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

// The colour an icon is drawn in: that of its most opaque pixel.
QColor iconColour(const QAbstractButton& button)
{
    // Converted to a format without premultiplied alpha, so that a pixel's colour can be compared
    // with a tone directly.
    const QImage image = button.icon()
                             .pixmap(button.iconSize(), button.devicePixelRatioF())
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // Starts with alpha 0, so a picture with nothing drawn gives back transparent. Softened edge
    // pixels lose to solid ones, and among equally opaque pixels the first one found stays.
    QColor most(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() > most.alpha())
                most = pixel;
        }
    }
    return most;
}

} // namespace

TEST_F(ThemedColoursTest, EveryTonedSymbolAndTextCarriesTheCurrentThemeAfterAChangeElsewhereARebuildAndASync)
{
    showWindow();
    // Within the rounding of a drawn pixmap.
    const auto expectNear = [](const QColor& shown, const QColor& wanted, const QString& what) {
        EXPECT_LE(distance(shown, wanted), 3)
            << what.toStdString() << ": " << shown.name().toStdString() << ", not " << wanted.name().toStdString();
    };
    // Every symbol button, icon button and toned text shown in the window, against the look it should have.
    const auto expectLook = [this, &expectNear](const Look& look, const char* when) {
        // Names the stage in failure messages, since the same checks run up to three times for
        // each look.
        SCOPED_TRACE(when);
        const ViewContext context = lookContext(look.preset, look.dark);
        // Neither class declares its own meta-object, so the lookup by class goes by dynamic_cast.
        int accents = 0;
        for (auto* tool : window->findChildren<QToolButton*>()) {
            auto* button = dynamic_cast<SymbolButton*>(tool);
            // Hidden and disabled buttons are passed over, so the caller has to make sure that the
            // ones it cares about are shown.
            if (button == nullptr || !button->isVisible() || !button->isEnabled())
                continue;
            expectNear(iconColour(*button), toneColor(button->tone(), context),
                button->accessibleName() + QLatin1Char(' ') + button->text());
            // Counted because the loops only compare what they find: with no button found they
            // would pass without checking anything. On the Activity tab the caller expects exactly
            // 2.
            accents += button->tone() == Tone::accentText ? 1 : 0;
        }
        for (auto* push : window->findChildren<QPushButton*>()) {
            auto* button = dynamic_cast<IconPushButton*>(push);
            if (button == nullptr || !button->isVisible() || !button->isEnabled())
                continue;
            expectNear(iconColour(*button), toneColor(button->tone(), context), button->text());
        }
        for (auto* widget : window->findChildren<QWidget*>()) {
            const auto tone = toneOf(*widget);
            if (!tone || !widget->isVisible())
                continue;
            // The active group is read explicitly, so the result does not depend on whether the
            // window has the focus while the test runs.
            expectNear(widget->palette().color(QPalette::Active, QPalette::WindowText), toneColor(*tone, context),
                QLatin1String(widget->metaObject()->className()) + QLatin1Char(' ') + widget->accessibleName());
        }
        return accents;
    };

    for (const Look& look : kLooks) {
        SCOPED_TRACE(lookName("symbols", look).toStdString());
        // Chosen on the Appearance page, whose own buttons take it at once.
        window->setTab(MainView::Tab::settings);
        QApplication::processEvents();
        auto* page = window->findChild<AppearanceSettings*>();
        ASSERT_NE(page, nullptr);
        // Real clicks are used here instead of set(), so the path from the page's own controls to
        // the model is tested as well. Segment 2 is dark and segment 1 light.
        QTest::mouseClick(page->presets().swatches().at(static_cast<std::size_t>(look.preset)), Qt::LeftButton);
        QTest::mouseClick(&page->appearancePicker().segment(look.dark ? 2 : 1), Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        // Confirms that the click reached the model. Otherwise the colour checks below would fail
        // for a reason that has nothing to do with drawing.
        ASSERT_EQ(app->model().settings().theme.presetID, ThemePreset::all()[look.preset].id());
        expectLook(look, "on the page");

        // Activity is built anew, its cards before they have a window.
        window->setTab(MainView::Tab::dashboard);
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        // Looked up again for each look, because the tab is built anew and a pointer kept from the
        // round before could be dangling.
        auto* dashboard = window->findChild<DashboardView*>();
        ASSERT_NE(dashboard, nullptr);
        ASSERT_TRUE(dashboard->quotaCard().evidenceButton().isVisible());
        EXPECT_EQ(expectLook(look, "on Activity, built anew"), 2) << "the refresh and evidence buttons";
        writeArtifact(renderWidget(*window), lookName("symbols-activity", look));

        // A sync hides the refresh button and shows it again, and reloads every card.
        sync();
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        // The same two accent buttons have to be back, in the right colour. A refresh button left
        // hidden would bring the count down to 1.
        EXPECT_EQ(expectLook(look, "after a sync"), 2);
    }
}

TEST_F(ThemedColoursTest, TheSettingsLinkAndEveryCheckBoxEdgeFollowTheAppearanceAndPresetWhileShown)
{
    showWindow();
    window->setTab(MainView::Tab::settings);
    QApplication::processEvents();
    for (const Look& look : kLooks) {
        set(look.preset, look.dark);
        SCOPED_TRACE(lookName("settings", look).toStdString());
        const QImage shot = renderWidget(*window);
        writeArtifact(shot, lookName("settings", look));

        QLabel* link = nullptr;
        for (auto* label : window->findChildren<QLabel*>())
            if (label->accessibleName() == QStringLiteral("Create a fine-grained token on GitHub"))
                link = label;
        ASSERT_NE(link, nullptr);
        const Mark text = readMark(shot, rectIn(*link, *window));
        // Contrast and hue are checked separately: a text can be readable and still carry the
        // other preset's accent, or have the right accent and be too faint. Text has to reach 4.5
        // here, while edges and icons have to reach 3.
        EXPECT_GE(contrast(text.color, text.surface), 4.5)
            << text.color.name().toStdString() << " on " << text.surface.name().toStdString();
        EXPECT_LE(distance(text.color, accentText(look.preset, look.dark)), 6)
            << "the link's underline is " << text.color.name().toStdString() << ", the accent text "
            << accentText(look.preset, look.dark).name().toStdString();

        int boxes = 0;
        for (auto* box : window->findChildren<QCheckBox*>()) {
            // A box scrolled out of view still counts as visible to Qt, but its visible region is
            // empty. Its pixels are not in the picture, so it has to be left out.
            if (box->visibleRegion().isEmpty() || !box->isEnabled() || box->isChecked())
                continue;
            QStyleOptionButton option;
            option.initFrom(box);
            // The style gives the indicator's rect in the box's own coordinates, so it is moved
            // into the window's before pixels are read from the picture.
            const QRect indicator = box->style()
                                        ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                        .translated(box->mapTo(window, QPoint(0, 0)));
            const QColor edge = pixelAt(shot, indicator.left(), indicator.center().y());
            // Two pixels to the left of the indicator lies the surface it is drawn on, at the same
            // height as the edge sample.
            const QColor behind = pixelAt(shot, indicator.left() - 2, indicator.center().y());
            EXPECT_GE(contrast(edge, behind), 3.0) << box->text().toStdString() << ": " << edge.name().toStdString()
                                                   << " on " << behind.name().toStdString();
            ++boxes;
        }
        // Without this the loop could skip every box and the test would pass with no edge looked
        // at.
        EXPECT_GE(boxes, 1) << "an unticked box to look at";

        // With the keyboard on it, the link has a ring in its own colour, not a faint dotted line.
        window->activateWindow();
        // A widget gets the keyboard focus only in an active window, so the ring would not be
        // drawn without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        link->setFocus(Qt::TabFocusReason);
        // A label marks the link the keyboard is on as selected text, so this shows that the focus
        // reached the link and not just the label.
        ASSERT_TRUE(link->hasSelectedText());
        const QImage focused = renderWidget(*window);
        const QRect linkRect = rectIn(*link, *window);
        const QColor ring = pixelAt(focused, linkRect.left() + 1, linkRect.center().y());
        writeArtifact(focused.copy(linkRect.adjusted(-150, -12, 40, 12)), lookName("link-focus", look));
        // Compared with the surface sampled before the link had the focus, because in the focused
        // picture the ring may cover the corner from which the surface is read.
        EXPECT_GE(contrast(ring, text.surface), 3.0) << ring.name().toStdString();
        EXPECT_LE(distance(ring, text.color), 6) << ring.name().toStdString();
        // Takes the ring away again, so that in the next round the link's corner shows plain
        // surface when readMark samples it.
        link->clearFocus();

        // An info popover stands out from the window and from the card under it.
        auto* info = window->findChild<InfoButton*>();
        ASSERT_NE(info, nullptr);
        info->open();
        ASSERT_NE(info->popover(), nullptr);
        // The popover is rendered by itself, so column 0 at half its height is its own left edge.
        // The colours behind it are worked out from the window's palette instead of being read
        // from a picture.
        const QImage popover = renderWidget(*info->popover());
        const QColor popoverEdge = pixelAt(popover, 0, popover.height() / 2.0);
        const QColor windowColor = window->palette().color(QPalette::Window);
        for (const QColor& behind : {windowColor, toQColor(cardSurface(windowColor, SystemColors::of(look.dark)))})
            EXPECT_GE(contrast(popoverEdge, behind), 3.0)
                << popoverEdge.name().toStdString() << " on " << behind.name().toStdString();
        if (look.dark)
            writeArtifact(popover, lookName("popover", look));
        info->close();
    }
}

TEST_F(ThemedColoursTest, TheActivityTabsAccentControlsFollowTheAppearanceAndPresetWhileShown)
{
    showWindow();
    for (const Look& look : kLooks) {
        set(look.preset, look.dark);
        SCOPED_TRACE(lookName("activity", look).toStdString());
        auto* dashboard = window->findChild<DashboardView*>();
        ASSERT_NE(dashboard, nullptr);
        ASSERT_TRUE(dashboard->quotaCard().evidenceButton().isVisible());
        const QImage shot = renderWidget(*window);
        writeArtifact(shot, lookName("activity", look));

        const QColor wanted = accentText(look.preset, look.dark);
        // The accent of the other preset in the same appearance: 4 when the look has 2, and 2 when
        // it has 4. It serves as the wrong answer to compare with.
        const QColor other = accentText(look.preset == 2 ? 4 : 2, look.dark);
        const Mark evidence = readMark(shot, rectIn(dashboard->quotaCard().evidenceButton(), *window));
        EXPECT_GE(contrast(evidence.color, evidence.surface), 4.5) << evidence.color.name().toStdString();
        // Thin strokes can be blended with the surface, so no exact match is asked for. The drawn
        // colour only has to lie nearer to this preset's accent than to the other's, which a
        // button left in the old theme would fail.
        EXPECT_LT(distance(evidence.color, wanted), distance(evidence.color, other))
            << evidence.color.name().toStdString() << " is nearer the other preset's " << other.name().toStdString();

        const QToolButton& refresh = dashboard->header().refreshButton();
        ASSERT_TRUE(refresh.isVisible());
        const Mark icon = readMark(shot, rectIn(refresh, *window));
        EXPECT_GE(contrast(icon.color, icon.surface), 3.0) << icon.color.name().toStdString();
        EXPECT_LT(distance(icon.color, wanted), distance(icon.color, other))
            << icon.color.name().toStdString() << " is nearer the other preset's " << other.name().toStdString();

        // The Widgets tab's pop-up menus have edges that stand out from their cards.
        window->setTab(MainView::Tab::widgets);
        QApplication::processEvents();
        const QImage widgetsTab = renderWidget(*window);
        writeArtifact(widgetsTab, lookName("widgets", look));
        int menus = 0;
        for (auto* menu : window->findChildren<QComboBox*>()) {
            if (menu->visibleRegion().isEmpty() || !menu->isEnabled())
                continue;
            const QRect rect = rectIn(*menu, *window);
            const QColor behind = pixelAt(widgetsTab, rect.left() - 2, rect.center().y());
            double edge = 0;
            // The drawn edge may fall on the first or the second column of the menu's rect, so the
            // stronger of the two contrasts counts.
            for (const int x : {rect.left(), rect.left() + 1})
                edge = std::max(edge, contrast(pixelAt(widgetsTab, x, rect.center().y()), behind));
            EXPECT_GE(edge, 3.0) << menu->currentText().toStdString() << " on " << behind.name().toStdString();
            ++menus;
        }
        EXPECT_GE(menus, 1);
        // The next round looks up the dashboard right after its change of look, so the window has
        // to be back on that tab by then.
        window->setTab(MainView::Tab::dashboard);
        QApplication::processEvents();
    }
}

TEST_F(ThemedColoursTest, DisabledControlsStayVisibleAndQuieterThanEnabledOnes)
{
    showWindow();
    window->setTab(MainView::Tab::settings);
    QApplication::processEvents();
    auto* settings = window->findChild<SettingsView*>();
    auto* pullRequests = window->findChild<PullRequestSection*>();
    auto* appearance = window->findChild<AppearanceSettings*>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(pullRequests, nullptr);
    ASSERT_NE(appearance, nullptr);
    // These references are held through all the changes below, during which the window stays on
    // the Settings tab.
    QCheckBox& notify = pullRequests->notify();
    QPushButton& reset = appearance->resetButton();

    // Quota on or off switches "Notify when reached"; the standard colours or others switch "Reset to ...".
    const auto show = [&](bool enabled, bool dark, QWidget& control) {
        // The goal goes into the model first. The call of set() after it reads the settings back
        // from there and adds preset and appearance, so both switches are in place before the
        // checks.
        DashboardSettings changed = app->model().settings();
        changed.goal = enabled ? std::optional(Goal {Metric::prsMerged, 1}) : std::nullopt;
        app->model().setSettings(changed);
        set(enabled ? 2 : 0, dark);
        EXPECT_EQ(notify.isEnabled(), enabled);
        EXPECT_EQ(reset.isEnabled(), enabled);
        // Pixels can only be read where the control is drawn, so it is scrolled into view, with 40
        // pixels of room above and below, before the picture is taken.
        settings->scrollArea().ensureWidgetVisible(&control, 0, 40);
        QApplication::processEvents();
        return renderWidget(*window);
    };
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(look.toStdString());
        const auto box = [&](bool enabled) {
            const QImage shot = show(enabled, dark, notify);
            writeArtifact(shot.copy(rectIn(pullRequests->quotaGroup(), *window).adjusted(-40, -40, 40, 20)),
                QStringLiteral("colours-quota-%1-%2").arg(enabled ? "on" : "off", look));
            // Measured from the picture just taken, so the values stay good when the next call
            // changes the settings again.
            return controlContrast(shot, notify, *window);
        };
        const auto button = [&](bool enabled) {
            const QImage shot = show(enabled, dark, reset);
            writeArtifact(shot.copy(rectIn(reset, *window).adjusted(-300, -60, 40, 60)),
                QStringLiteral("colours-reset-%1-%2").arg(enabled ? "enabled" : "disabled", look));
            return controlContrast(shot, reset, *window);
        };
        // C++ leaves open which argument of a pair is worked out first. That does no harm, because
        // each call sets goal, preset and appearance anew and depends on nothing the other one
        // left behind.
        for (const auto& [enabled, disabled] :
            {std::pair(box(true), box(false)), std::pair(button(true), button(false))}) {
            SCOPED_TRACE(enabled.where + " | disabled " + disabled.where);
            // With an enabled edge of 4.0, the disabled one has to lie between 1.5 and 3.2: still
            // there, but clearly weaker.
            EXPECT_GE(enabled.edge, 3.0);
            EXPECT_GE(disabled.edge, 1.5);
            EXPECT_GE(disabled.text, 1.5);
            // Quieter by a step one sees.
            EXPECT_LE(disabled.edge, 0.8 * enabled.edge);
            // Together with the lower limit of 1.5 this also sets one for enabled text, which
            // cannot pass below 1.875.
            EXPECT_LE(disabled.text, 0.8 * enabled.text);
        }
    }
}
