/*
 * Puts the dashboard or another screen over the fixture's model into a themed window, feeds it
 * sample data and reads colours back from pictures of it. showDashboard and showScreen start the
 * model on demand and build the window; syncWith then queues a script on the fake runner,
 * refreshes the model and lets events run until the view has the results. syncSample is such a
 * script, writing into the shared cache, and showSample chains settings, token, dashboard and sync
 * in that order. The sample times derive from the fixture's clock or from a fixed date, so the
 * tests can rely on exact counts.
 */
#include "app-tests/ScreenFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "cache/MeasurementCache.h"
#include "views/ThemeEnvironment.h"

namespace vesk::testing {

void setAppearance(QWidget& root, bool dark)
{
    QPalette palette;
    // Setting a role without a group writes it for all groups, so the fainter disabled shade has
    // to come second; the other way round it would be overwritten.
    const auto set = [&palette](QPalette::ColorRole role, QColor color) {
        palette.setColor(role, color);
        QColor disabled = color;
        disabled.setAlphaF(0.45F);
        palette.setColor(QPalette::Disabled, role, disabled);
    };
    if (dark) {
        set(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
        set(QPalette::WindowText, QColor(0xF5, 0xF5, 0xF7));
        set(QPalette::Base, QColor(0x2A, 0x2A, 0x2C));
        set(QPalette::AlternateBase, QColor(0x32, 0x32, 0x34));
        set(QPalette::Text, QColor(0xF5, 0xF5, 0xF7));
        set(QPalette::Button, QColor(0x3A, 0x3A, 0x3C));
        set(QPalette::ButtonText, QColor(0xF5, 0xF5, 0xF7));
        set(QPalette::ToolTipBase, QColor(0x2C, 0x2C, 0x2E));
        set(QPalette::ToolTipText, QColor(0xF5, 0xF5, 0xF7));
        set(QPalette::PlaceholderText, QColor(0xA1, 0xA1, 0xA6));
    } else {
        set(QPalette::Window, QColor(0xEE, 0xEE, 0xEF));
        set(QPalette::WindowText, QColor(0x1D, 0x1D, 0x1F));
        set(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        set(QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
        set(QPalette::Text, QColor(0x1D, 0x1D, 0x1F));
        set(QPalette::Button, QColor(0xFA, 0xFA, 0xFA));
        set(QPalette::ButtonText, QColor(0x1D, 0x1D, 0x1F));
        set(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xF0));
        set(QPalette::ToolTipText, QColor(0x1D, 0x1D, 0x1F));
        set(QPalette::PlaceholderText, QColor(0x6E, 0x6E, 0x73));
    }
    root.setPalette(palette);
}

QColor textColor(const QWidget& widget)
{
    return widget.palette().color(QPalette::WindowText);
}

// The places are computed in the coordinates of `window`, so the picture has to be of that same
// window. For other kinds of control than those tested below, `text` stays an empty rectangle,
// which gives a text contrast of 0 and leaves the text out of the message.
ControlContrast controlContrast(const QImage& image, const QWidget& control, const QWidget& window)
{
    const QPoint at = control.mapTo(&window, QPoint(0, 0));
    QRect frame(at, control.size());
    QRect text;
    const auto* box = qobject_cast<const QCheckBox*>(&control);
    if (box != nullptr) {
        QStyleOptionButton option;
        option.initFrom(box);
        // The style tells where the box and its label lie inside the check box. Its rectangles are
        // relative to the control, hence the move by `at`.
        frame = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(at);
        text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).translated(at);
    } else if (qobject_cast<const QPushButton*>(&control) || qobject_cast<const QComboBox*>(&control)
        || qobject_cast<const QLineEdit*>(&control)) {
        // The inset keeps the outline out of the text area, where it could be taken for the
        // strongest ink. A 100 by 30 button at (0, 0) gives an area of 90 by 22 at (5, 4).
        text = frame.adjusted(5, 4, -5, -4);
    }
    const int middle = frame.center().y();
    // Needs at least two pixels of window to the left of the control; flush with the window's
    // edge, this place would lie outside the picture.
    const QColor beside = pixelAt(image, frame.left() - 2, middle);
    // Fusion draws outlines in the first pixel column; a face or a field's inside starts two further in, inside a
    // faint inner line.
    const QColor edge = strongestPixel(image, QRect(frame.left(), middle, 1, 1), beside);
    const QColor ground = box != nullptr ? beside : pixelAt(image, frame.left() + 3, middle);
    const QColor ink = strongestPixel(image, text, ground);
    QString name = control.accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control); button != nullptr && name.isEmpty())
        name = button->text();
    ControlContrast read {contrast(edge, beside), text.isEmpty() ? 0 : contrast(ink, ground),
        control.metaObject()->className() + std::string(" \"") + name.toStdString() + "\": edge "
            + edge.name().toStdString() + " beside " + beside.name().toStdString()};
    if (!text.isEmpty())
        read.where += ", text " + ink.name().toStdString() + " on " + ground.name().toStdString();
    return read;
}

OpenedPages::OpenedPages()
{
    // The slot is found by its name at run time, so `open` has to stay a slot of that name taking
    // a QUrl. There is one handler per scheme for the whole process, so a second OpenedPages would
    // take over from the first. Addresses of other schemes do not arrive here.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
}

OpenedPages::~OpenedPages()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void OpenedPages::open(const QUrl& url)
{
    pages.push_back(url);
}

ScreenTest::~ScreenTest()
{
    window.reset(); // before the model it reads
}

DashboardView& ScreenTest::showDashboard(QSize size)
{
    // showScreen starts the model too, but the view made below already needs it.
    if (!model)
        start();
    dashboard = new DashboardView(*model, [this](SettingsAnchor anchor) { anchors.push_back(anchor); });
    showScreen(dashboard, size);
    return *dashboard;
}

// Takes ownership of `screen`, which becomes a child of the window through the layout. A window
// from an earlier call is destroyed here with its screen, so references to that screen end with
// it.
void ScreenTest::showScreen(QWidget* screen, QSize size, bool dark)
{
    if (!model)
        start();
    window = std::make_unique<QWidget>();
    setAppearance(*window, dark);
    setVeskTheme(*window, model->settings().theme.resolved());
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    window->resize(size);
    window->show();
    settleLayout();
}

void ScreenTest::syncWith(FakeSyncRunner::Script script)
{
    // Queued before the refresh, so that the run it starts finds this script.
    runner->enqueue(std::move(script));
    model->refresh();
    settle();
    settleLayout();
}

void ScreenTest::syncSample(std::vector<PullRequestRecord> pullRequests)
{
    // The script keeps its own copy of the list, since it runs after this call has handed it over,
    // and fills the cache before it returns its report.
    syncWith([this, pullRequests](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        const Instant now = request.now();
        cache->reset("octo");
        cache->replaceCalendar(sampleCalendar(), CalendarSource::graphQL, now);
        cache->replacePullRequests(pullRequests, now - Seconds {400 * 86400.0}, false, {}, now);
        return verifiedReport(request, "octo");
    });
}

DashboardView& ScreenTest::showSample(const DashboardSettings& settings)
{
    // Settings and token are stored before showDashboard, which starts the model if there is none,
    // so that the model comes up with them.
    storeSettings(settings);
    saveToken("github_pat_octo", "Personal", "octo");
    auto& view = showDashboard();
    syncSample(samplePullRequests());
    return view;
}

void ScreenTest::settleLayout()
{
    // Handling one layout event can post further ones for parents and children, so a single round
    // might leave sizes unfinished.
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

CalendarDay ScreenTest::today() const
{
    return CalendarDay::containing(clock.now(), TimeZone::utc());
}

Instant ScreenTest::at(const CalendarDay& day, double hours)
{
    return day.start(TimeZone::utc()) + Seconds {hours * 3600};
}

CalendarCounts ScreenTest::sampleCalendar() const
{
    CalendarCounts counts;
    // The counts lie between 0 and 10. Today has 0, yesterday 7, the day before 14 % 11 = 3, and
    // nine days ago 64 % 11 = 9; the i / 9 term keeps the pattern from repeating every 11 days.
    for (int i = 0; i < 120; ++i)
        counts[today().adding(-i)] = (i * 7 + i / 9) % 11;
    return counts;
}

std::vector<PullRequestRecord> ScreenTest::samplePullRequests() const
{
    // The first three records move with the clock, which has to be at least five hours past
    // midnight UTC for all of them to fall on today. Only one of them is merged today, which tests
    // with a goal of 3 merged rely on for their "2 to go".
    const CalendarDay day = *CalendarDay::make(2023, 11, 10);
    const Instant now = clock.now();
    return {
        {"pr-header", 42, "Fix the header on narrow windows", "octo/site", "https://github.com/octo/site/pull/42",
            false, now - Seconds {5 * 3600.0}, now - Seconds {3600}},
        {"pr-draft", 7, "Sketch a new chart", "octo/app", "https://github.com/octo/app/pull/7", true,
            now - Seconds {3 * 3600.0}, std::nullopt},
        {"pr-docs", 43, "Document the quota", "octo/site", "https://github.com/octo/site/pull/43", false,
            now - Seconds {2 * 3600.0}, std::nullopt},
        {"pr-calendar", 40, "Add the calendar", "octo/site", "https://github.com/octo/site/pull/40", false, at(day, 9),
            at(day, 15)},
        {"pr-hostile", 9, "<b>Bold</b> &amp; <a href=\"https://evil.example\">click</a>", "octo/tools",
            "javascript:alert(1)", false, at(day, 8), at(day, 11)},
    };
}

} // namespace vesk::testing
