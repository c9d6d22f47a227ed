#include "app/panel/MenuPanel.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#ifdef VESK_HAVE_XCB
#include <cstdint>
#include <cstdlib>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "app/common/BusySpinner.h"
#include "app/common/ConfigurationMenu.h"
#include "app/common/GlassLooks.h"
#include "app/common/IconView.h"
#include "app/common/NoticeLines.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/dashboard/QuotaCard.h"
#include "app/model/AppModel.h"
#include "app/panel/OcticonImage.h"
#include "app/panel/PanelRows.h"
#include "platform/Updater.h"
#include "text/TimeText.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewWidgets.h"

namespace vesk {

namespace {

constexpr int kIconSide = 13;
constexpr int kHeaderIconSide = 12;
constexpr int kLineSideInset = 10;
constexpr int kPlacementGap = 4;
constexpr double kBackgroundOpacity = 0.82;
constexpr int kWeekDays = 7;

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether windows can be translucent: a Wayland compositor always composites; on X11 a compositing manager owns
// the _NET_WM_CM_S<screen> selection. Anything else (no display server, offscreen) draws opaque.
bool desktopComposites()
{
    if (onWayland())
        return true;
#ifdef VESK_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) != 0)
        std::free(host);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.constData()), nullptr);
    if (atom == nullptr)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool composites = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return composites;
#else
    return false;
#endif
}

// A plain text in the font; one that wraps takes every line it needs at the panel's width.
QLabel* textLabel(const QFont& font, bool wraps = false)
{
    QLabel* text = wraps ? new WrappingLabel : new QLabel;
    text->setFont(font);
    text->setTextFormat(Qt::PlainText);
    return text;
}

QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* row(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QFont headerFont()
{
    QFont font = viewFont(TextStyle::caption, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

// A section's header: the tray metric's icon in a 12-pixel frame and the title in capitals, all secondary.
QWidget* sectionHeader(QLabel*& title)
{
    auto* header = new QWidget;
    auto* layout = row(header, 6);
    auto* icon = new OcticonImage;
    icon->setObjectName(QStringLiteral("headerIcon"));
    icon->setSide(kHeaderIconSide);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    title = textLabel(headerFont());
    layout->addWidget(title, 0, Qt::AlignVCenter);
    layout->addStretch();
    return header;
}

void setHeader(QLabel& title, const QString& text, Metric metric)
{
    title.setText(text.toUpper());
    QWidget* header = title.parentWidget();
    setTone(*header, Tone::secondary);
    if (auto* icon = header->findChild<OcticonImage*>(QStringLiteral("headerIcon")))
        icon->setMetric(metric);
}

// A thin line across the panel in the separator colour.
class Divider : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), viewContext(*this).system().separator);
    }
};

// A command of the panel: a bordered button, or filled with the accent when prominent.
QPushButton* commandButton(const QString& text, bool prominent = false)
{
    QPushButton* button = prominent ? new ProminentButton(text) : new QPushButton(text);
    button->setAutoDefault(false);
    button->setIconSize(QSize(kIconSide, kIconSide));
    return button;
}

void setButtonIcon(QPushButton& button, Icon icon)
{
    button.setIcon(
        iconPixmap(icon, kIconSide, button.devicePixelRatioF(), button.palette().color(QPalette::ButtonText)));
}

} // namespace

QPoint menuPanelPosition(const QSize& panel, const QRect& icon, const QRect& available)
{
    const int right = available.left() + available.width() - panel.width();
    const int bottom = available.top() + available.height() - panel.height();
    if (!icon.isValid())
        return {std::max(right, available.left()), available.top()};
    const int x
        = std::clamp(icon.center().x() - panel.width() / 2, available.left(), std::max(right, available.left()));
    const bool above = icon.center().y() > available.center().y();
    const int y = above ? icon.top() - kPlacementGap - panel.height() : icon.bottom() + 1 + kPlacementGap;
    return {x, std::clamp(y, available.top(), std::max(bottom, available.top()))};
}

MenuPanel::MenuPanel(AppModel& model, Updater& updater, MenuPanelOptions options, QWidget* parent)
    : QWidget(parent, onWayland() ? Qt::Tool | Qt::FramelessWindowHint : Qt::Popup)
    , model_(model)
    , updater_(updater)
    , options_(std::move(options))
    , translucent_(desktopComposites())
    , spinner_(this)
    , syncAge_(model.clock())
{
    setAttribute(Qt::WA_TranslucentBackground, translucent_);
    setWindowTitle(QStringLiteral("Veskograph"));
    auto* layout = column(this, 0);
    layout->addWidget(buildTopSection());
    layout->addWidget(new Divider);
    layout->addWidget(buildMiddleList());
    layout->addWidget(new Divider);
    layout->addWidget(buildFooter());

    for (const auto changed : {&AppModel::settingsChanged, &AppModel::snapshotChanged, &AppModel::menuBarMetricChanged,
             &AppModel::gateChanged, &AppModel::syncStageChanged, &AppModel::tokensChanged,
             &AppModel::lastReportChanged, &AppModel::widgetProblemChanged})
        connect(&model_, changed, this, &MenuPanel::refreshContent);
    connect(&updater_, &Updater::pendingVersionChanged, this, &MenuPanel::refreshContent);

    spinner_.setInterval(100);
    connect(&spinner_, &QTimer::timeout, this, [this] {
        spinnerStep_ = (spinnerStep_ + 1) % kBusySpinnerSteps;
        refreshRefreshButton();
    });
    connect(&syncAge_, &SyncLineTimer::due, this, &MenuPanel::refreshSyncRow);

    const auto shortcut = [this](QKeyCombination keys, QPushButton* button, void (MenuPanel::*action)()) {
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this, [this, button, action] {
            if (button->isEnabled())
                (this->*action)();
        });
    };
    shortcut(Qt::CTRL | Qt::Key_R, parts_.refresh, &MenuPanel::refreshNow);
    shortcut(Qt::CTRL | Qt::Key_O, parts_.open, &MenuPanel::openMainWindow);
    shortcut(Qt::CTRL | Qt::Key_Q, parts_.quit, &MenuPanel::quitProgram);

    refreshContent();
}

int MenuPanel::panelWidth(Density density)
{
    return density == Density::compact ? 280 : 300;
}

int MenuPanel::topInset(Density density)
{
    return density == Density::compact ? 14 : 20;
}

int MenuPanel::topSpacing(Density density)
{
    return density == Density::compact ? 10 : 14;
}

bool MenuPanel::isTranslucent() const
{
    return translucent_;
}

// Building, once.

QWidget* MenuPanel::buildTopSection()
{
    auto* top = new QWidget;
    tops_.push_back(top);
    auto* layout = column(top, 0);
    layout->addWidget(buildSetupBlock());
    layout->addWidget(buildQuotaBlock());
    layout->addWidget(buildTodayBlock());
    return top;
}

QWidget* MenuPanel::buildSetupBlock()
{
    auto* block = new QWidget;
    parts_.setupBlock = block;
    auto* layout = column(block, 10);

    auto* brand = new QWidget;
    brand->setObjectName(QStringLiteral("setupBrand"));
    auto* brandLayout = row(brand, 6);
    brandLayout->addWidget(new IconView(Icon::accountQuestion, std::nullopt, kHeaderIconSide), 0, Qt::AlignVCenter);
    QLabel* name = textLabel(headerFont());
    name->setText(QStringLiteral("Veskograph").toUpper());
    brandLayout->addWidget(name, 0, Qt::AlignVCenter);
    brandLayout->addStretch();
    layout->addWidget(brand);

    QLabel* title = textLabel(viewFont(TextStyle::title2, QFont::DemiBold));
    title->setText(tr("Set up your account"));
    layout->addWidget(title);
    QLabel* hint = textLabel(viewFont(TextStyle::body), true);
    hint->setObjectName(QStringLiteral("setupHint"));
    hint->setText(tr("Open Veskograph and enter a GitHub username."));
    layout->addWidget(hint);
    parts_.setupOpen = commandButton(tr("Open Veskograph"), true);
    connect(parts_.setupOpen, &QPushButton::clicked, this, &MenuPanel::openMainWindow);
    layout->addWidget(parts_.setupOpen, 0, Qt::AlignLeft);
    return block;
}

QVBoxLayout* MenuPanel::headedBlock(QWidget*& block, QVBoxLayout*& layout, QWidget*& summary, QLabel*& header)
{
    block = new QWidget;
    layout = column(block, topSpacing(Density::comfortable));
    summary = new QWidget;
    layout->addWidget(summary);
    auto* summaryLayout = column(summary, 6);
    summaryLayout->addWidget(sectionHeader(header));
    return summaryLayout;
}

QWidget* MenuPanel::buildQuotaBlock()
{
    QVBoxLayout* summaryLayout = headedBlock(parts_.quotaBlock, quotaLayout_, parts_.quotaSummary, parts_.quotaHeader);

    auto* counts = new QWidget;
    auto* countsLayout = row(counts, 4);
    parts_.quotaCount = textLabel(viewFont(40, QFont::DemiBold));
    parts_.quotaTarget = textLabel(viewFont(22, QFont::Medium));
    // Both texts on one baseline: the smaller one is raised by the difference of the descents.
    const int raise
        = QFontMetrics(parts_.quotaCount->font()).descent() - QFontMetrics(parts_.quotaTarget->font()).descent();
    parts_.quotaTarget->setContentsMargins(0, 0, 0, std::max(raise, 0));
    countsLayout->addWidget(parts_.quotaCount, 0, Qt::AlignBottom);
    countsLayout->addWidget(parts_.quotaTarget, 0, Qt::AlignBottom);
    countsLayout->addStretch();
    summaryLayout->addWidget(counts);

    parts_.quotaUnitLine = textLabel(viewFont(TextStyle::body), true);
    summaryLayout->addWidget(parts_.quotaUnitLine);

    auto* status = new QWidget;
    auto* statusLayout = row(status, 4);
    statusLayout->setContentsMargins(0, 2, 0, 0);
    parts_.quotaStatusSymbol = new IconView(Icon::warningFill, std::nullopt, kIconSide);
    parts_.quotaStatusOcticon = new OcticonImage;
    parts_.quotaStatusText = textLabel(viewFont(TextStyle::body));
    statusLayout->addWidget(parts_.quotaStatusSymbol, 0, Qt::AlignVCenter);
    statusLayout->addWidget(parts_.quotaStatusOcticon, 0, Qt::AlignVCenter);
    statusLayout->addWidget(parts_.quotaStatusText, 0, Qt::AlignVCenter);
    statusLayout->addStretch();
    summaryLayout->addWidget(status);

    parts_.quotaMeter = new QuotaMeterView(QuotaMeter {0, 0, 10});
    parts_.quotaMeter->setAccessibleLabel(tr("Quota progress"));
    quotaLayout_->addWidget(parts_.quotaMeter);
    parts_.quotaWeek = new WeekRow;
    quotaLayout_->addWidget(parts_.quotaWeek);
    return parts_.quotaBlock;
}

QWidget* MenuPanel::buildTodayBlock()
{
    QVBoxLayout* summaryLayout = headedBlock(parts_.todayBlock, todayLayout_, parts_.todaySummary, parts_.todayHeader);
    parts_.todayCount = textLabel(viewFont(40, QFont::DemiBold));
    summaryLayout->addWidget(parts_.todayCount);
    parts_.todayDetail = textLabel(viewFont(TextStyle::body), true);
    summaryLayout->addWidget(parts_.todayDetail);

    parts_.todayWeek = new WeekRow;
    todayLayout_->addWidget(parts_.todayWeek);
    return parts_.todayBlock;
}

QHBoxLayout* MenuPanel::symbolLine(QWidget*& line, Icon icon, Qt::Alignment alignment)
{
    line = new QWidget;
    inset_.push_back(line);
    auto* layout = row(line, 8);
    auto* symbol = new IconView(icon, Tone::secondary, kIconSide);
    // As high as a line of text, to stand by the first line beside it.
    symbol->setFixedSize(18, QFontMetrics(viewFont(TextStyle::callout)).height());
    layout->addWidget(symbol, 0, alignment);
    return layout;
}

QWidget* MenuPanel::buildMiddleList()
{
    auto* list = new QWidget;
    auto* layout = column(list, 2);
    layout->setContentsMargins(6, 6, 6, 6);

    parts_.syncRow = new PanelRow;
    layout->addWidget(parts_.syncRow);

    // The account: "@login" over how it is counted.
    QHBoxLayout* account = symbolLine(parts_.accountLine, Icon::account, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* textsLayout = column(texts, 1);
    parts_.accountLogin = textLabel(viewFont(TextStyle::callout));
    textsLayout->addWidget(parts_.accountLogin);
    auto* counted = new QWidget;
    counted->setObjectName(QStringLiteral("accountCounted"));
    auto* countedLayout = row(counted, 4);
    parts_.accountSymbol = new IconView(Icon::key, std::nullopt, 10);
    parts_.accountSummary = textLabel(viewFont(TextStyle::caption));
    countedLayout->addWidget(parts_.accountSymbol, 0, Qt::AlignVCenter);
    countedLayout->addWidget(parts_.accountSummary, 0, Qt::AlignVCenter);
    countedLayout->addStretch();
    textsLayout->addWidget(counted);
    account->addWidget(texts, 1);
    layout->addWidget(parts_.accountLine);

    // The saved configurations, to apply one.
    QHBoxLayout* configuration = symbolLine(parts_.configurationLine, Icon::stack, Qt::AlignVCenter);
    parts_.configurationMenu = new ConfigurationMenu(model_, false);
    parts_.configurationMenu->setFont(viewFont(TextStyle::callout));
    configuration->addWidget(parts_.configurationMenu, 0, Qt::AlignVCenter);
    configuration->addStretch();
    layout->addWidget(parts_.configurationLine);

    parts_.noticeList = new QWidget;
    column(parts_.noticeList, 2);
    layout->addWidget(parts_.noticeList);

    parts_.updateNotice = new PanelRowButton;
    parts_.updateNotice->setToolTip(tr("Show the update"));
    connect(parts_.updateNotice, &QAbstractButton::clicked, this, &MenuPanel::showUpdate);
    layout->addWidget(parts_.updateNotice);
    return list;
}

QWidget* MenuPanel::buildFooter()
{
    auto* footer = new QWidget;
    auto* layout = column(footer, 6);
    layout->setContentsMargins(10, 8, 10, 6);

    auto* commands = new QWidget;
    auto* commandsLayout = row(commands, 6);
    parts_.refresh = commandButton(tr("Refresh"));
    parts_.refresh->setToolTip(tr("Refresh now (Ctrl+R)"));
    connect(parts_.refresh, &QPushButton::clicked, this, &MenuPanel::refreshNow);
    parts_.open = commandButton(tr("Open"));
    parts_.open->setToolTip(tr("Open Veskograph (Ctrl+O)"));
    parts_.open->setAccessibleName(tr("Open Veskograph"));
    connect(parts_.open, &QPushButton::clicked, this, &MenuPanel::openMainWindow);
    parts_.quit = commandButton(tr("Quit"));
    parts_.quit->setToolTip(tr("Quit Veskograph (Ctrl+Q)"));
    parts_.quit->setAccessibleName(tr("Quit Veskograph"));
    connect(parts_.quit, &QPushButton::clicked, this, &MenuPanel::quitProgram);
    commandsLayout->addWidget(parts_.refresh);
    commandsLayout->addWidget(parts_.open);
    commandsLayout->addStretch();
    commandsLayout->addWidget(parts_.quit);
    layout->addWidget(commands);

    QFont versionFont = viewFont(TextStyle::caption2);
    parts_.version = textLabel(versionFont);
    parts_.version->setAlignment(Qt::AlignCenter);
    parts_.version->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    parts_.version->setToolTip(tr("Veskograph version, build number, and source commit"));
    parts_.version->setText(tr("Version ") + fromUtf8(options_.build.summary()));
    layout->addWidget(parts_.version);
    return footer;
}

// What the panel shows.

MenuPanel::TopSection MenuPanel::topSection() const
{
    if (model_.account().empty())
        return TopSection::setup;
    return model_.snapshot().quota ? TopSection::quota : TopSection::today;
}

bool MenuPanel::showsTokenNotice() const
{
    // A saved token whose owner check has no answer yet is not a missing one.
    return !model_.account().empty() && !model_.snapshot().quota && model_.menuBarMetric() != Metric::contributions
        && !model_.tokenUsable() && !model_.checksTokens();
}

QStringList MenuPanel::noticeLines() const
{
    QStringList lines;
    if (model_.account().empty())
        return lines;
    const DashboardSnapshot& snapshot = model_.snapshot();
    NoticeRule rule;
    if (showsTokenNotice())
        rule.tokenNeededShown = snapshot.metric; // the top section already says so
    if (const auto& problem = model_.widgetProblem())
        rule.trailing.push_back(*problem);
    for (const auto& line : vesk::noticeLines(snapshot, rule))
        lines << fromUtf8(line);
    return lines;
}

std::optional<std::vector<DashboardSnapshot::Point>> MenuPanel::weekPoints() const
{
    const DashboardSnapshot& snapshot = model_.snapshot();
    const Metric metric = model_.menuBarMetric();
    std::vector<const std::vector<DashboardSnapshot::Point>*> candidates;
    if (snapshot.metric == metric)
        candidates.push_back(&snapshot.points);
    for (const auto& widget : snapshot.widgets) {
        if (widget.metric == metric)
            candidates.push_back(&widget.points);
    }
    for (const auto* series : candidates) {
        if (series->size() < kWeekDays)
            continue;
        std::vector<DashboardSnapshot::Point> week(series->end() - kWeekDays, series->end());
        // The first long enough series decides, even when it has nothing to show.
        if (std::none_of(week.begin(), week.end(), [](const auto& point) { return point.count.has_value(); }))
            return std::nullopt;
        return week;
    }
    return std::nullopt;
}

QString MenuPanel::todayDetail() const
{
    const Metric metric = model_.menuBarMetric();
    if (showsTokenNotice())
        return fromUtf8(title(metric)) + tr(" needs a GitHub token. Add one in Veskograph.");
    if (!model_.snapshot().todayCount)
        return tr("No count for today yet");
    return firstUpper(unit(metric)) + tr(" today so far");
}

QString MenuPanel::quotaStatus() const
{
    const auto& quota = model_.snapshot().quota;
    if (!quota)
        return {};
    if (!quota->coverageComplete)
        return tr("Coverage incomplete");
    if (quota->isReached)
        return tr("Target reached");
    return QString::number(quota->target - quota->count) + tr(" to go");
}

MenuPanel::SyncRow MenuPanel::syncLine() const
{
    if (model_.gate().isRunning()) {
        const auto& stage = model_.syncStage();
        return {stage ? fromUtf8(label(*stage)) : tr("Syncing with GitHub\u2026"), {}, {}};
    }
    const auto& synced = model_.snapshot().lastSuccessfulSync;
    if (!synced)
        return {tr("Not synced yet"), {}, {}};
    const ViewContext context = viewContext(*this);
    const std::string locale = context.locale();
    return {tr("Synced"), SyncLine::age(*synced, model_.clock()(), locale),
        tr("Last synced ") + fromUtf8(text::formatSkeleton(*synced, context.zone, locale, "yMMMdjmm"))};
}

// Showing it.

void MenuPanel::refreshContent()
{
    if (refreshing_)
        return; // a palette change while the look is applied
    refreshing_ = true;
    // The theme and the density come from the appearance the shell attached the panel to, which follows the
    // settings before the panel hears of them.
    const DashboardSettings& settings = model_.settings();
    for (QWidget* top : tops_) {
        const int inset = topInset(settings.density);
        top->layout()->setContentsMargins(inset, inset, inset, inset);
    }
    refreshTopSection();
    refreshMiddleList();
    refreshFooter();
    fitToContent();
    update();
    refreshing_ = false;
}

void MenuPanel::refreshTopSection()
{
    const TopSection section = topSection();
    parts_.setupBlock->setVisible(section == TopSection::setup);
    parts_.quotaBlock->setVisible(section == TopSection::quota);
    parts_.todayBlock->setVisible(section == TopSection::today);
    const int spacing = topSpacing(model_.settings().density);
    quotaLayout_->setSpacing(spacing);
    todayLayout_->setSpacing(spacing);

    setTone(*findChild<QWidget*>(QStringLiteral("setupBrand")), Tone::secondary);
    setTone(*findChild<QLabel*>(QStringLiteral("setupHint")), Tone::secondary);
    setButtonIcon(*parts_.setupOpen, Icon::window);

    if (section == TopSection::quota)
        refreshQuotaBlock();
    else if (section == TopSection::today)
        refreshTodayBlock();
}

void MenuPanel::refreshQuotaBlock()
{
    const auto& quota = *model_.snapshot().quota;
    const Metric metric = model_.menuBarMetric();
    setHeader(*parts_.quotaHeader, tr("Daily vesk quota"), metric);
    parts_.quotaCount->setText(QString::number(quota.count));
    parts_.quotaTarget->setText(QStringLiteral("/ ") + QString::number(quota.target));
    setTone(*parts_.quotaTarget, Tone::secondary);
    parts_.quotaUnitLine->setText(quotaSubtitle(quota));
    setTone(*parts_.quotaUnitLine, Tone::secondary);

    // The status: a warning while coverage is incomplete, the seal once reached, else how many are left.
    const QString status = quotaStatus();
    parts_.quotaStatusText->setText(status);
    const bool toGo = quota.coverageComplete && !quota.isReached;
    parts_.quotaStatusOcticon->setVisible(toGo);
    parts_.quotaStatusOcticon->setMetric(metric);
    parts_.quotaStatusSymbol->setVisible(!toGo);
    parts_.quotaStatusSymbol->setIcon(quota.coverageComplete ? Icon::seal : Icon::warningFill);
    // To go: no colour of its own, the text colour around it.
    QWidget& statusLine = *parts_.quotaStatusText->parentWidget();
    if (toGo)
        clearTone(statusLine);
    else
        setTone(statusLine, !quota.coverageComplete ? Tone::warning : Tone::accentText);

    parts_.quotaSummary->setAccessibleName(fromUtf8(quota.headline));
    parts_.quotaSummary->setAccessibleDescription(status);
    parts_.quotaMeter->setData(QuotaMeter {quota.count, quota.target, 10});
    parts_.quotaMeter->setAccessibleDescription(QString::number(quota.count) + tr(" of ")
        + QString::number(quota.target) + QLatin1Char(' ') + fromUtf8(quota.unit));

    refreshWeek(*parts_.quotaWeek, metric);
}

void MenuPanel::refreshTodayBlock()
{
    const DashboardSnapshot& snapshot = model_.snapshot();
    const Metric metric = model_.menuBarMetric();
    setHeader(*parts_.todayHeader, fromUtf8(title(metric)), metric);
    parts_.todayCount->setText(snapshot.todayCount ? QString::number(*snapshot.todayCount) : QStringLiteral("\u2013"));
    const QString detail = todayDetail();
    parts_.todayDetail->setText(detail);
    setTone(*parts_.todayDetail, Tone::secondary);
    parts_.todaySummary->setAccessibleName(fromUtf8(model_.menuBarHelp()));
    parts_.todaySummary->setAccessibleDescription(showsTokenNotice() ? detail : QString());

    refreshWeek(*parts_.todayWeek, metric);
}

void MenuPanel::refreshWeek(WeekRow& week, Metric metric)
{
    const auto points = weekPoints();
    week.setVisible(points.has_value());
    if (points)
        week.setDays(*points, fromUtf8(unit(metric)));
    week.refreshLook();
}

void MenuPanel::refreshMiddleList()
{
    const int inset = panelLineInset(model_.settings().density);
    for (QWidget* line : inset_)
        line->layout()->setContentsMargins(kLineSideInset, inset, kLineSideInset, inset);

    // The age is worded by the sync line's timer, which asks at once and whenever the wording changes.
    if (isVisible())
        syncAge_.setSynced(model_.gate().isRunning() ? std::nullopt : model_.snapshot().lastSuccessfulSync);
    refreshSyncRow();

    const DashboardSnapshot& snapshot = model_.snapshot();
    parts_.accountLine->setVisible(!snapshot.login.empty());
    if (!snapshot.login.empty()) {
        const bool usable = model_.tokenUsable();
        parts_.accountLogin->setText(QStringLiteral("@") + fromUtf8(snapshot.login));
        const QString summary = fromUtf8(model_.connectionSummary());
        parts_.accountSummary->setText(summary);
        parts_.accountSymbol->setIcon(usable ? Icon::key : Icon::person);
        setTone(*parts_.accountSummary->parentWidget(), usable ? Tone::accentText : Tone::secondary);
        parts_.accountLine->setAccessibleName(parts_.accountLogin->text() + QStringLiteral(", ") + summary);
    }

    parts_.configurationLine->setVisible(!model_.account().empty() && !model_.settings().savedConfigurations.empty());

    refreshNotices();

    const auto& pending = updater_.pendingVersion();
    parts_.updateNotice->setVisible(pending.has_value());
    if (pending) {
        const QString available = tr("Veskograph %1 is available").arg(fromUtf8(*pending));
        parts_.updateNotice->row().setContent(Icon::download, Tone::accentText, available, tr("View"));
        parts_.updateNotice->setAccessibleName(available + tr(". Show the update."));
    }
    parts_.syncRow->refreshLook();
    parts_.updateNotice->row().refreshLook();
}

void MenuPanel::refreshNotices()
{
    const QStringList lines = noticeLines();
    QStringList shown;
    for (const PanelRow* notice : parts_.notices)
        shown << notice->title();
    if (shown != lines) {
        for (PanelRow* notice : parts_.notices)
            delete notice;
        parts_.notices.clear();
        for (const QString& line : lines) {
            auto* notice = new PanelRow;
            notice->setContent(Icon::warningFill, Tone::warning, line);
            parts_.noticeList->layout()->addWidget(notice);
            // At once, not on the next turn of the event loop: the panel measures its height right after this.
            notice->show();
            parts_.notices.push_back(notice);
        }
    }
    parts_.noticeList->setVisible(!lines.isEmpty());
    for (PanelRow* notice : parts_.notices)
        notice->refreshLook();
}

void MenuPanel::refreshFooter()
{
    refreshRefreshButton();
    setButtonIcon(*parts_.open, Icon::window);
    setButtonIcon(*parts_.quit, Icon::power);
    const bool modified = options_.build.commit.ends_with("-modified");
    setTone(*parts_.version, modified ? Tone::warning : Tone::tertiary);
}

void MenuPanel::refreshRefreshButton()
{
    const bool running = model_.gate().isRunning();
    QPushButton& refresh = *parts_.refresh;
    refresh.setEnabled(!running && !model_.account().empty());
    refresh.setAccessibleName(running ? fromUtf8(model_.refreshTitle()) : tr("Refresh now"));
    if (running) {
        // The busy form of its icon: the dashboard's spinner, turned a step at each tick.
        refresh.setIcon(busySpinnerPixmap(
            spinnerStep_, kIconSide, refresh.devicePixelRatioF(), refresh.palette().color(QPalette::ButtonText)));
    } else {
        setButtonIcon(refresh, Icon::refresh);
    }
    const bool spins = running && isVisible() && !viewContext(*this).reduceMotion;
    if (spins && !spinner_.isActive())
        spinner_.start();
    else if (!spins)
        spinner_.stop();
}

void MenuPanel::refreshSyncRow()
{
    const SyncRow sync = syncLine();
    parts_.syncRow->setContent(Icon::sync, std::nullopt, sync.title, sync.value);
    parts_.syncRow->setToolTip(sync.help);
}

void MenuPanel::fitToContent()
{
    const int width = panelWidth(model_.settings().density);
    QLayout* content = layout();
    content->activate();
    const int height
        = content->hasHeightForWidth() ? content->totalHeightForWidth(width) : content->totalSizeHint().height();
    setFixedSize(width, height);
    if (isVisible())
        move(placement()); // grown or shrunk: still at the icon and on the screen
}

QPoint MenuPanel::placement() const
{
    const QScreen* screen = anchor_.isValid() ? QGuiApplication::screenAt(anchor_.center()) : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return menuPanelPosition(size(), anchor_, screen != nullptr ? screen->availableGeometry() : QRect());
}

void MenuPanel::popup(const QRect& iconGeometry)
{
    anchor_ = iconGeometry;
    refreshContent();
    move(placement());
    show();
    raise();
    activateWindow();
}

void MenuPanel::dismiss()
{
    hide();
}

bool MenuPanel::takeClosingPress()
{
    // The tray reports a click when the button is released, a moment after the press that closed the panel.
    const bool closing = closingPress_.isValid() && closingPress_.elapsed() < QApplication::doubleClickInterval();
    closingPress_.invalidate();
    return closing;
}

// Commands.

void MenuPanel::refreshNow()
{
    // Returns at once: the gate merges overlapping requests, and the button is disabled while a sync runs.
    model_.refresh();
}

void MenuPanel::openMainWindow()
{
    dismiss();
    model_.showMainWindow();
}

void MenuPanel::quitProgram()
{
    dismiss();
    if (options_.quit)
        options_.quit();
    else
        QCoreApplication::quit();
}

void MenuPanel::showUpdate()
{
    dismiss();
    updater_.checkForUpdates();
}

// Events.

void MenuPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = palette().color(QPalette::Window);
    if (translucent_)
        background.setAlphaF(static_cast<float>(kBackgroundOpacity));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), background);
}

void MenuPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuPanel::mousePressEvent(QMouseEvent* event)
{
    // A popup sees the press that closes it. On the tray icon it is the click that closes the panel: the icon gets
    // no replay of it, and the tray's report of the same click is recognised and ignored.
    const QPoint global = event->globalPosition().toPoint();
    if (isVisible() && !rect().contains(event->position().toPoint())) {
        const bool onIcon = !anchor_.isValid() || anchor_.contains(global);
        setAttribute(Qt::WA_NoMouseReplay, onIcon);
        if (onIcon)
            closingPress_.start();
    }
    QWidget::mousePressEvent(event);
}

void MenuPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refreshContent(); // the colours of the other appearance
    QWidget::changeEvent(event);
}

void MenuPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshContent(); // the age of the last sync has moved on while the panel was closed
}

void MenuPanel::hideEvent(QHideEvent* event)
{
    spinner_.stop();
    syncAge_.stop();
    QWidget::hideEvent(event);
}

bool MenuPanel::event(QEvent* event)
{
    // A tool window (where popups cannot be placed freely) closes when the user turns to another window.
    if (event->type() == QEvent::WindowDeactivate && windowType() != Qt::Popup && isVisible()) {
        closingPress_.start(); // perhaps by a click on the tray icon, which the tray reports next
        dismiss();
    }
    return QWidget::event(event);
}

} // namespace vesk
