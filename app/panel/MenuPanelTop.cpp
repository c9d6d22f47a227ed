// The panel's top section: the setup, quota and today blocks, and what they show.

#include "app/panel/MenuPanel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/BoxLayouts.h"
#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/dashboard/QuotaCard.h"
#include "app/model/AppModel.h"
#include "app/panel/OcticonImage.h"
#include "app/panel/PanelLooks.h"
#include "app/panel/PanelRows.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ViewWidgets.h"

namespace vesk {

namespace {

// The week row needs a full week: weekPoints() passes over any series with fewer points than this.
constexpr int kWeekDays = 7;

} // namespace

// Builds all three blocks once, stacked in one column. refreshTopSection() then shows the one
// topSection() picks and hides the others, so a change of section creates no widgets.
QWidget* MenuPanel::buildTopSection()
{
    auto* top = new QWidget;
    tops_.push_back(top);
    auto* layout = columnLayout(top, 0);
    layout->addWidget(buildSetupBlock());
    layout->addWidget(buildQuotaBlock());
    layout->addWidget(buildTodayBlock());
    return top;
}

QWidget* MenuPanel::buildSetupBlock()
{
    auto* block = new QWidget;
    parts_.setupBlock = block;
    auto* layout = columnLayout(block, 10);

    auto* brand = new QWidget;
    // refreshTopSection() looks this widget up by name and dereferences the result unchecked, so
    // the name has to be the same in both places.
    brand->setObjectName(QStringLiteral("setupBrand"));
    auto* brandLayout = rowLayout(brand, 6);
    brandLayout->addWidget(
        new IconView(Icon::accountQuestion, std::nullopt, kPanelHeaderIconSide), 0, Qt::AlignVCenter);
    QLabel* name = plainTextLabel(panelHeaderFont());
    name->setText(QStringLiteral("Veskograph").toUpper());
    brandLayout->addWidget(name, 0, Qt::AlignVCenter);
    brandLayout->addStretch();
    layout->addWidget(brand);

    QLabel* title = plainTextLabel(viewFont(TextStyle::title2, QFont::DemiBold));
    title->setText(tr("Set up your account"));
    layout->addWidget(title);
    QLabel* hint = plainTextLabel(viewFont(TextStyle::body), true);
    // Looked up by name in refreshTopSection(), as the brand row is.
    hint->setObjectName(QStringLiteral("setupHint"));
    hint->setText(tr("Open Veskograph and enter a GitHub username."));
    layout->addWidget(hint);
    parts_.setupOpen = panelCommandButton(tr("Open Veskograph"), true);
    connect(parts_.setupOpen, &QPushButton::clicked, this, &MenuPanel::openMainWindow);
    layout->addWidget(parts_.setupOpen, 0, Qt::AlignLeft);
    return block;
}

// Makes the frame that the quota and today blocks share and hands its pieces back through the
// reference parameters. `layout` is the outer column, where the caller adds what follows the
// summary, such as the week row. The returned layout is the inner column, already holding the
// header, for the summary's own lines.
QVBoxLayout* MenuPanel::headedBlock(QWidget*& block, QVBoxLayout*& layout, QWidget*& summary, QLabel*& header)
{
    block = new QWidget;
    // A starting value only: refreshTopSection() sets the spacing for the density in the settings,
    // 14 for comfortable or 10 for compact.
    layout = columnLayout(block, topSpacing(Density::comfortable));
    summary = new QWidget;
    layout->addWidget(summary);
    auto* summaryLayout = columnLayout(summary, 6);
    summaryLayout->addWidget(panelSectionHeader(header));
    return summaryLayout;
}

QWidget* MenuPanel::buildQuotaBlock()
{
    QVBoxLayout* summaryLayout = headedBlock(parts_.quotaBlock, quotaLayout_, parts_.quotaSummary, parts_.quotaHeader);

    auto* counts = new QWidget;
    auto* countsLayout = rowLayout(counts, 4);
    parts_.quotaCount = plainTextLabel(viewFont(40, QFont::DemiBold));
    parts_.quotaTarget = plainTextLabel(viewFont(22, QFont::Medium));
    // Both texts on one baseline: the smaller one is raised by the difference of the descents.
    const int raise
        = QFontMetrics(parts_.quotaCount->font()).descent() - QFontMetrics(parts_.quotaTarget->font()).descent();
    // With descents of 9 and 5 the target gets a bottom margin of 4, which lifts its text to the
    // count's baseline. The lower bound of 0 keeps the margin from going negative should the
    // target's font have the deeper descent.
    parts_.quotaTarget->setContentsMargins(0, 0, 0, std::max(raise, 0));
    countsLayout->addWidget(parts_.quotaCount, 0, Qt::AlignBottom);
    countsLayout->addWidget(parts_.quotaTarget, 0, Qt::AlignBottom);
    countsLayout->addStretch();
    summaryLayout->addWidget(counts);

    parts_.quotaUnitLine = plainTextLabel(viewFont(TextStyle::body), true);
    summaryLayout->addWidget(parts_.quotaUnitLine);

    auto* status = new QWidget;
    auto* statusLayout = rowLayout(status, 4);
    statusLayout->setContentsMargins(0, 2, 0, 0);
    // The symbol and the octicon share this place in the row; refreshQuotaBlock() shows exactly
    // one of them at a time.
    parts_.quotaStatusSymbol = new IconView(Icon::warningFill, std::nullopt, kPanelIconSide);
    parts_.quotaStatusOcticon = new OcticonImage;
    parts_.quotaStatusText = plainTextLabel(viewFont(TextStyle::body));
    statusLayout->addWidget(parts_.quotaStatusSymbol, 0, Qt::AlignVCenter);
    statusLayout->addWidget(parts_.quotaStatusOcticon, 0, Qt::AlignVCenter);
    statusLayout->addWidget(parts_.quotaStatusText, 0, Qt::AlignVCenter);
    statusLayout->addStretch();
    summaryLayout->addWidget(status);

    // Zero count and target stand in until refreshQuotaBlock() sets the real ones.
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
    parts_.todayCount = plainTextLabel(viewFont(40, QFont::DemiBold));
    summaryLayout->addWidget(parts_.todayCount);
    parts_.todayDetail = plainTextLabel(viewFont(TextStyle::body), true);
    summaryLayout->addWidget(parts_.todayDetail);

    parts_.todayWeek = new WeekRow;
    todayLayout_->addWidget(parts_.todayWeek);
    return parts_.todayBlock;
}

// The account is checked first, so without one the setup block shows whatever the snapshot holds.
// A result of `quota` guarantees that the snapshot has a quota, which refreshQuotaBlock() relies
// on.
MenuPanel::TopSection MenuPanel::topSection() const
{
    if (model_.account().empty())
        return TopSection::setup;
    return model_.snapshot().quota ? TopSection::quota : TopSection::today;
}

// Can be true only while the today section is the one shown. Contributions is the one metric that
// never raises the notice.
bool MenuPanel::showsTokenNotice() const
{
    // A saved token whose owner check has no answer yet is not a missing one.
    return !model_.account().empty() && !model_.snapshot().quota && model_.menuBarMetric() != Metric::contributions
        && !model_.tokenUsable() && !model_.checksTokens();
}

// Looks for the tray metric's last seven points, first in the snapshot's main series and then in
// its widgets, in their order. The result is a copy, so it does not depend on the snapshot
// afterwards.
std::optional<std::vector<DashboardSnapshot::Point>> MenuPanel::weekPoints() const
{
    const DashboardSnapshot& snapshot = model_.snapshot();
    const Metric metric = model_.menuBarMetric();
    // These point into the model's snapshot and are used only within this call.
    std::vector<const std::vector<DashboardSnapshot::Point>*> candidates;
    if (snapshot.metric == metric)
        candidates.push_back(&snapshot.points);
    for (const auto& widget : snapshot.widgets) {
        if (widget.metric == metric)
            candidates.push_back(&widget.points);
    }
    for (const auto* series : candidates) {
        // Keeps `end() - kWeekDays` inside the series. One with 5 points is skipped and the next
        // candidate tried; one with 30 gives its points 24 to 30.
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

// The token notice goes before the missing count: when both apply, the line tells the user what to
// do rather than only that there is no number.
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
    // Checked before the target, so a quota that counts as reached still reads as incomplete while
    // its coverage is.
    if (!quota->coverageComplete)
        return tr("Coverage incomplete");
    if (quota->isReached)
        return tr("Target reached");
    // A target of 10 and a count of 7 give "3 to go".
    return QString::number(quota->target - quota->count) + tr(" to go");
}

// Brings the section in line with the model: picks the block, applies density, tones and icon,
// then fills in only the visible block. A hidden block keeps its old texts until it is shown
// again, when this same call refreshes them first.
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
    setPanelButtonIcon(*parts_.setupOpen, Icon::window);

    // The setup block has fixed texts, so it needs no refresh of its own.
    if (section == TopSection::quota)
        refreshQuotaBlock();
    else if (section == TopSection::today)
        refreshTodayBlock();
}

// Call only when topSection() is `quota`: the snapshot's optional quota is dereferenced without a
// check.
void MenuPanel::refreshQuotaBlock()
{
    const auto& quota = *model_.snapshot().quota;
    const Metric metric = model_.menuBarMetric();
    setPanelHeader(*parts_.quotaHeader, tr("Daily vesk quota"), metric);
    parts_.quotaCount->setText(QString::number(quota.count));
    parts_.quotaTarget->setText(QStringLiteral("/ ") + QString::number(quota.target));
    setTone(*parts_.quotaTarget, Tone::secondary);
    parts_.quotaUnitLine->setText(quotaSubtitle(quota));
    setTone(*parts_.quotaUnitLine, Tone::secondary);

    // The status: a warning while coverage is incomplete, the seal once reached, else how many are left.
    const QString status = quotaStatus();
    parts_.quotaStatusText->setText(status);
    // The same case in which quotaStatus() gives the number left; keep the two conditions in step,
    // or the icon and the text will disagree.
    const bool toGo = quota.coverageComplete && !quota.isReached;
    parts_.quotaStatusOcticon->setVisible(toGo);
    parts_.quotaStatusOcticon->setMetric(metric);
    parts_.quotaStatusSymbol->setVisible(!toGo);
    // Visible only when not `toGo`, so complete coverage here means that the target is reached.
    parts_.quotaStatusSymbol->setIcon(quota.coverageComplete ? Icon::seal : Icon::warningFill);
    // To go: no colour of its own, the text colour around it.
    QWidget& statusLine = *parts_.quotaStatusText->parentWidget();
    // The row is reused between refreshes, so a warning or accent tone from an earlier state has
    // to be cleared here.
    if (toGo)
        clearTone(statusLine);
    else
        setTone(statusLine, !quota.coverageComplete ? Tone::warning : Tone::accentText);

    // Assistive tools get the headline as the summary's name and the status as its description,
    // since the count, target and unit are separate labels.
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
    setPanelHeader(*parts_.todayHeader, fromUtf8(title(metric)), metric);
    // A dash marks an unknown count, which keeps it apart from a real count of 0.
    parts_.todayCount->setText(snapshot.todayCount ? QString::number(*snapshot.todayCount) : QStringLiteral("\u2013"));
    const QString detail = todayDetail();
    parts_.todayDetail->setText(detail);
    setTone(*parts_.todayDetail, Tone::secondary);
    parts_.todaySummary->setAccessibleName(fromUtf8(model_.menuBarHelp()));
    // The empty string clears a token notice left by an earlier refresh.
    parts_.todaySummary->setAccessibleDescription(showsTokenNotice() ? detail : QString());

    refreshWeek(*parts_.todayWeek, metric);
}

// Shared by the quota and today blocks. Without a usable week the row is hidden and keeps its
// former days; the look is refreshed either way.
void MenuPanel::refreshWeek(WeekRow& week, Metric metric)
{
    const auto points = weekPoints();
    week.setVisible(points.has_value());
    if (points)
        week.setDays(*points, fromUtf8(unit(metric)));
    week.refreshLook();
}

} // namespace vesk
