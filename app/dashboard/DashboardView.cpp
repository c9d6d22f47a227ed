/*
 * Builds the dashboard's column of parts once, in the constructor, and afterwards only refills,
 * shows and hides them. Control comes in through the model's change signals, a pick in the chart
 * or the day card's close button, and each ends in reload(), which reads the model and pushes the
 * result into the children. Clicks that lead to the settings take the other way out, through
 * openAt() with the anchor to open. The static helpers turn a snapshot into texts and notices
 * without touching any widget.
 */
#include "app/dashboard/DashboardView.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/NoticeLines.h"
#include "app/common/SegmentedPicker.h"
#include "app/common/TabOrder.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/dashboard/DashboardControls.h"
#include "app/dashboard/DashboardHeader.h"
#include "app/dashboard/DayCard.h"
#include "app/dashboard/EmptyState.h"
#include "app/dashboard/FillingStack.h"
#include "app/dashboard/NoticeList.h"
#include "app/dashboard/QuotaCard.h"
#include "app/dashboard/TokenGate.h"
#include "app/model/AppModel.h"
#include "views/TextStyle.h"
#include "views/ViewWidgets.h"

namespace vesk {

namespace {

// The column's insets: 4 at the sides, 8 above and below, which the filled height leaves out.
constexpr int kInsetX = 4;
constexpr int kInsetY = 8;
constexpr int kChartMinimum = 220;

// Both gaps depend on the density setting: the stack uses the first between its shown parts, and
// DashboardControls::refresh() is handed the second.
struct Spacing {
    int column;
    int controlRows;
};

Spacing spacingFor(Density density)
{
    return density == Density::compact ? Spacing {12, 8} : Spacing {20, 12};
}

} // namespace

// The model is kept by reference, so it must outlive the view.
DashboardView::DashboardView(AppModel& model, OpenSettings openSettings, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , openSettings_(std::move(openSettings))
{
    // Makes a callback bound to one anchor. It captures the view itself, which is sound for the
    // parts below because they are the view's children and go with it.
    const auto open = [this](SettingsAnchor anchor) { return [this, anchor] { openAt(anchor); }; };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls, and the area scrolls to each
    // Lets the area give the content the viewport's width, from which the stack works out its
    // heights. With the horizontal bar off, the column has to fit that width, as nothing wider
    // could be scrolled to.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    column_ = new FillingStack(content);
    column_->setContentsMargins(kInsetX, kInsetY, kInsetX, kInsetY);

    header_ = new DashboardHeader(model, open(SettingsAnchor::token));
    column_->addWidget(header_);
    empty_ = new EmptyState(
        [this](bool hasTokens) { openAt(hasTokens ? SettingsAnchor::token : SettingsAnchor::account); });
    column_->addWidget(empty_);
    quota_ = new QuotaCard;
    column_->addWidget(quota_);
    controls_ = new DashboardControls(model, open(SettingsAnchor::appearance));
    column_->addWidget(controls_);
    gate_ = new TokenGate(model, open(SettingsAnchor::token));
    column_->addWidget(gate_);
    chart_ = new VeskChartView;
    connect(chart_, &VeskChartView::daySelected, this, [this](const CalendarDay& day) { setSelectedDay(day); });
    // The second argument marks the chart as the column's filling child; the other parts are added
    // without one and keep their ideal heights.
    column_->addWidget(chart_, kChartMinimum);
    caption_ = new WrappingLabel;
    caption_->setFont(viewFont(TextStyle::caption));
    setTone(*caption_, Tone::secondary);
    column_->addWidget(caption_);
    dayCard_ = new DayCard([this] { setSelectedDay(std::nullopt); });
    column_->addWidget(dayCard_);
    notices_ = new NoticeList;
    column_->addWidget(notices_);
    // Filled before the scroll area takes it, so that its first measure skips the parts the model hides.
    reload();
    scroll_->setWidget(content);
    // Resize events of the viewport go to the viewport, not to this view, so the filter is how the
    // fill height follows the window.
    scroll_->viewport()->installEventFilter(this);

    // The loop variable has a single type, so the list takes only signals of the same signature;
    // one with other arguments needs its own connect.
    for (const auto changed : {&AppModel::snapshotChanged, &AppModel::settingsChanged, &AppModel::tokensChanged,
             &AppModel::gateChanged, &AppModel::syncStageChanged, &AppModel::widgetProblemChanged,
             &AppModel::lastReportChanged, &AppModel::startupProblemsChanged, &AppModel::recordsChanged})
        connect(&model_, changed, this, &DashboardView::reload);
}

void DashboardView::openAt(SettingsAnchor anchor)
{
    // A copy: the window may replace this view while it switches to the settings.
    const OpenSettings open = openSettings_;
    // A view built with an empty function ignores the request.
    if (open)
        open(anchor);
}

// For a viewport 600 high the fill height is 600 - 2 * 8 = 584; the column adds its two insets of
// 8 back and is 600 tall again, so no scroll bar is needed when everything fits. Under 16 the
// height stops at 0.
bool DashboardView::eventFilter(QObject* watched, QEvent* event)
{
    // The column fills exactly the visible height, its insets included.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        column_->setFillHeight(std::max(scroll_->viewport()->height() - 2 * kInsetY, 0));
    // The base class does not consume the event, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QWidget& DashboardView::configurationMenuSlot() const
{
    return controls_->configurationMenuSlot();
}

bool DashboardView::showsTokenGate() const
{
    return requiresToken(model_.snapshot().metric) && !model_.tokenUsable();
}

void DashboardView::setSelectedDay(std::optional<CalendarDay> day)
{
    // Picking the day that is already shown changes nothing; it does not toggle the card off.
    if (day == selectedDay_)
        return;
    selectedDay_ = day;
    reload();
}

// With a count of 3, the unit "contributions", the source "GitHub" and the scope "Public" this
// gives "3 contributions so far today. Source: GitHub, public." The test is for a count being
// there, so a count of 0 still gets its sentence.
QString DashboardView::captionText(const DashboardSnapshot& snapshot)
{
    QStringList parts;
    if (snapshot.todayCount)
        parts << QString::number(*snapshot.todayCount) + QLatin1Char(' ') + fromUtf8(snapshot.unit())
                + QStringLiteral(" so far today.");
    QString source = QStringLiteral("Source: ") + QString::fromStdString(snapshot.sourceLabel);
    if (!snapshot.scopeLabel.empty())
        source += QStringLiteral(", ") + QString::fromStdString(snapshot.scopeLabel).toLower();
    parts << source + QLatin1Char('.');
    return parts.join(QLatin1Char(' '));
}

QString DashboardView::averageLabel(std::int64_t averageWindow)
{
    // Bounded here as well as in reload(), since callers may pass a stored value as it is: -5
    // gives "0-day average".
    const auto window = std::clamp<std::int64_t>(averageWindow, 0, DashboardSettings::maximumAverageWindow);
    return QString::number(window) + QStringLiteral("-day average");
}

std::vector<std::string> DashboardView::noticesFor(const DashboardSnapshot& snapshot, bool tokenGate,
    const std::optional<std::string>& widgetProblem, const std::vector<std::string>& startupProblems)
{
    // Start-up problems the snapshot does not carry yet (a cache that could not be opened leaves the bare
    // placeholder) lead; the gate says the token-needed notice, the empty state the placeholder's advice.
    NoticeRule rule;
    if (widgetProblem)
        rule.leading.push_back(*widgetProblem);
    rule.leading.insert(rule.leading.end(), startupProblems.begin(), startupProblems.end());
    if (tokenGate)
        rule.tokenNeededShown = snapshot.metric;
    rule.placeholderAdviceShown = snapshot.tier == SnapshotTier::notConfigured;
    return noticeLines(snapshot, rule);
}

void DashboardView::reload()
{
    const DashboardSnapshot& snapshot = model_.snapshot();
    const DashboardSettings& settings = model_.settings();
    const bool tokenGate = showsTokenGate();
    // Two flags choose what the column shows. Not configured: the empty state, without quota,
    // controls, gate, chart, caption or day card. Configured with the gate up: the controls and
    // the gate, without chart, caption or day card. Configured without it: the controls, the chart
    // and its caption. The header and the notices do not depend on this choice.
    const bool configured = snapshot.tier != SnapshotTier::notConfigured;
    const Spacing spacing = spacingFor(settings.density);
    column_->setSpacing(spacing.column);

    header_->refresh(snapshot);

    empty_->setVisible(!configured);
    empty_->refresh(!model_.tokens().empty());

    quota_->setVisible(configured && snapshot.quota);
    if (snapshot.quota)
        quota_->setQuota(*snapshot.quota, settings.goal ? settings.goal->metric : Metric::prsMerged);

    controls_->setVisible(configured);
    controls_->refresh(settings, tokenGate, spacing.controlRows);

    gate_->setVisible(configured && tokenGate);
    if (configured && tokenGate)
        gate_->refresh(snapshot.metric);

    const bool charted = configured && !tokenGate;
    chart_->setVisible(charted);
    caption_->setVisible(charted);
    const QString unit = fromUtf8(snapshot.unit());
    // A stored window of 0 or less ends up as 0, and the chart is then told to draw no average
    // line.
    const auto window = std::clamp<std::int64_t>(snapshot.averageWindow, 0, DashboardSettings::maximumAverageWindow);
    chart_->setData({snapshot.points, snapshot.chartStyle, unit, window > 0, averageLabel(window), false,
        ChartSelection {selectedDay_}, std::nullopt});
    caption_->setText(captionText(snapshot));

    // The pick is kept while the gate or the empty state hides the card, so the card comes back
    // for the same day once the chart does.
    dayCard_->setVisible(charted && selectedDay_);
    if (charted && selectedDay_) {
        // New data may no longer hold the picked day. The card then gets no point, but the pick
        // itself stays.
        const auto found = std::find_if(snapshot.points.begin(), snapshot.points.end(),
            [this](const DashboardSnapshot::Point& point) { return point.day == *selectedDay_; });
        const auto point = found != snapshot.points.end() ? std::optional(*found) : std::nullopt;
        dayCard_->refresh(*selectedDay_, point, snapshot.metric,
            requiresToken(snapshot.metric) ? model_.pullRequests(*selectedDay_) : std::vector<PullRequestRecord>());
    }

    notices_->setNotices(noticesFor(snapshot, tokenGate, model_.widgetProblem(), model_.startupProblems()));
    notices_->setVisible(!notices_->notices().empty());
    // Drops the heights and widths the stack has kept, which were measured with the old texts and
    // visibility.
    column_->invalidate();
    // Reading order; the day card's rows and the notices are made anew and would otherwise come last.
    const DashboardControls& controls = *controls_;
    chainTabOrder({header_, empty_, quota_, &controls.metricPicker(), &controls.stylePicker(), &controls.rangePicker(),
        &controls.averagePicker(), &controls.colorsButton(), &controls.configurationMenuSlot(), gate_, chart_, dayCard_,
        notices_});
}

} // namespace vesk
