/*
 * Builds three alternative blocks once, stacked in one column, and afterwards only switches
 * between them and fills them. The builders store their widgets in the panel's shared parts_, so
 * whoever holds those parts reaches the same labels, meter and button; the two headed blocks also
 * keep their outer layouts here for later spacing changes. refresh() takes the section to show
 * from the panel, sets visibility and spacing, then hands over to the quota or today filler, and
 * both of those end in the shared weekly strip. The constructor runs every builder, which is why
 * refresh() can dereference the stored pointers without checks.
 */
#include "app/panel/PanelTopSection.h"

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
#include "app/panel/MenuPanel.h"
#include "app/panel/OcticonImage.h"
#include "app/panel/PanelLooks.h"
#include "app/panel/PanelRows.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ViewWidgets.h"

namespace vesk {

// Keeps a reference to `parts`, which must therefore outlive the use of this widget. All three
// blocks exist from here on, whichever one is shown; hidden widgets take no room in a Qt layout.
PanelTopSection::PanelTopSection(MenuPanel::Parts& parts, QWidget* parent)
    : QWidget(parent)
    , parts_(parts)
{
    auto* layout = columnLayout(this, 0);
    layout->addWidget(buildSetupBlock());
    layout->addWidget(buildQuotaBlock());
    layout->addWidget(buildTodayBlock());
}

QWidget* PanelTopSection::buildSetupBlock()
{
    auto* block = new QWidget;
    parts_.setupBlock = block;
    auto* layout = columnLayout(block, 10);

    auto* brand = new QWidget;
    // refresh() looks this widget up by exactly this name and dereferences the result unchecked,
    // so both strings must change together. The same holds for "setupHint" below.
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
    hint->setObjectName(QStringLiteral("setupHint"));
    hint->setText(tr("Open Veskograph and enter a GitHub username."));
    layout->addWidget(hint);
    parts_.setupOpen = panelCommandButton(tr("Open Veskograph"), true);
    layout->addWidget(parts_.setupOpen, 0, Qt::AlignLeft);
    return block;
}

// Sets the caller's four pointers through the references, so they are valid as soon as it returns.
// Rows added to the returned layout belong to the summary, which carries the accessible name; rows
// added to `layout` sit below it, as the meter and the week do. The comfortable spacing is a
// starting value that refresh() replaces.
QVBoxLayout* PanelTopSection::headedBlock(QWidget*& block, QVBoxLayout*& layout, QWidget*& summary, QLabel*& header)
{
    block = new QWidget;
    layout = columnLayout(block, MenuPanel::topSpacing(Density::comfortable));
    summary = new QWidget;
    layout->addWidget(summary);
    auto* summaryLayout = columnLayout(summary, 6);
    summaryLayout->addWidget(panelSectionHeader(header));
    return summaryLayout;
}

QWidget* PanelTopSection::buildQuotaBlock()
{
    QVBoxLayout* summaryLayout = headedBlock(parts_.quotaBlock, quotaLayout_, parts_.quotaSummary, parts_.quotaHeader);

    auto* counts = new QWidget;
    auto* countsLayout = rowLayout(counts, 4);
    parts_.quotaCount = plainTextLabel(viewFont(40, QFont::DemiBold));
    parts_.quotaTarget = plainTextLabel(viewFont(22, QFont::Medium));
    // Both texts on one baseline: the smaller one is raised by the difference of the descents.
    const int raise
        = QFontMetrics(parts_.quotaCount->font()).descent() - QFontMetrics(parts_.quotaTarget->font()).descent();
    // With descents of 10 and 6 pixels the raise is 4, which becomes a margin under the
    // bottom-aligned target. A negative difference is cut to 0.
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
    // The symbol and the octicon share the place before the text; refreshQuotaBlock() shows one
    // and hides the other.
    parts_.quotaStatusSymbol = new IconView(Icon::warningFill, std::nullopt, kPanelIconSide);
    parts_.quotaStatusOcticon = new OcticonImage;
    parts_.quotaStatusText = plainTextLabel(viewFont(TextStyle::body));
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

QWidget* PanelTopSection::buildTodayBlock()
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

// Nothing in this class listens for changes, so the caller must run this again when the settings,
// the snapshot or the metric change. A hidden block keeps its last texts until its section is
// chosen again and refilled.
void PanelTopSection::refresh(const MenuPanel& panel, const AppModel& model)
{
    const int inset = MenuPanel::topInset(model.settings().density);
    layout()->setContentsMargins(inset, inset, inset, inset);
    const MenuPanel::TopSection section = panel.topSection();
    parts_.setupBlock->setVisible(section == MenuPanel::TopSection::setup);
    parts_.quotaBlock->setVisible(section == MenuPanel::TopSection::quota);
    parts_.todayBlock->setVisible(section == MenuPanel::TopSection::today);
    const int spacing = MenuPanel::topSpacing(model.settings().density);
    // Only the headed blocks follow the density here; the setup block keeps its fixed spacing of
    // 10.
    quotaLayout_->setSpacing(spacing);
    todayLayout_->setSpacing(spacing);

    setTone(*findChild<QWidget*>(QStringLiteral("setupBrand")), Tone::secondary);
    setTone(*findChild<QLabel*>(QStringLiteral("setupHint")), Tone::secondary);
    setPanelButtonIcon(*parts_.setupOpen, Icon::window);

    if (section == MenuPanel::TopSection::quota)
        refreshQuotaBlock(panel, model);
    else if (section == MenuPanel::TopSection::today)
        refreshTodayBlock(panel, model);
}

// The snapshot must hold a quota, as it is dereferenced without a test; refresh() calls this for
// the quota section only.
void PanelTopSection::refreshQuotaBlock(const MenuPanel& panel, const AppModel& model)
{
    const auto& quota = *model.snapshot().quota;
    const Metric metric = model.menuBarMetric();
    setPanelHeader(*parts_.quotaHeader, tr("Daily vesk quota"), metric);
    parts_.quotaCount->setText(QString::number(quota.count));
    parts_.quotaTarget->setText(QStringLiteral("/ ") + QString::number(quota.target));
    setTone(*parts_.quotaTarget, Tone::secondary);
    parts_.quotaUnitLine->setText(quotaSubtitle(quota));
    setTone(*parts_.quotaUnitLine, Tone::secondary);

    // The status: a warning while coverage is incomplete, the seal once reached, else how many are left.
    const QString status = panel.quotaStatus();
    parts_.quotaStatusText->setText(status);
    // Incomplete coverage wins over a reached target: with coverageComplete false, toGo is false
    // and the symbol shows the warning even if isReached is true. Complete and reached gives the
    // seal; complete but not reached gives the octicon alone.
    const bool toGo = quota.coverageComplete && !quota.isReached;
    parts_.quotaStatusOcticon->setVisible(toGo);
    parts_.quotaStatusOcticon->setMetric(metric);
    parts_.quotaStatusSymbol->setVisible(!toGo);
    parts_.quotaStatusSymbol->setIcon(quota.coverageComplete ? Icon::seal : Icon::warningFill);
    // To go: no colour of its own, the text colour around it.
    QWidget& statusLine = *parts_.quotaStatusText->parentWidget();
    // The tone goes on the row that holds the icons and the text, not on the label. It must be
    // cleared in the to-go case, or the tone of an earlier warning or seal would stay.
    if (toGo)
        clearTone(statusLine);
    else
        setTone(statusLine, !quota.coverageComplete ? Tone::warning : Tone::accentText);

    parts_.quotaSummary->setAccessibleName(fromUtf8(quota.headline));
    parts_.quotaSummary->setAccessibleDescription(status);
    parts_.quotaMeter->setData(QuotaMeter {quota.count, quota.target, 10});
    // A count of 3 and a target of 5 read as "3 of 5", followed by the unit.
    parts_.quotaMeter->setAccessibleDescription(QString::number(quota.count) + tr(" of ")
        + QString::number(quota.target) + QLatin1Char(' ') + fromUtf8(quota.unit));

    refreshWeek(panel, *parts_.quotaWeek, metric);
}

void PanelTopSection::refreshTodayBlock(const MenuPanel& panel, const AppModel& model)
{
    const DashboardSnapshot& snapshot = model.snapshot();
    const Metric metric = model.menuBarMetric();
    setPanelHeader(*parts_.todayHeader, fromUtf8(title(metric)), metric);
    // A missing count shows as an en dash, which keeps it apart from a real count of 0.
    parts_.todayCount->setText(snapshot.todayCount ? QString::number(*snapshot.todayCount) : QStringLiteral("\u2013"));
    const QString detail = panel.todayDetail();
    parts_.todayDetail->setText(detail);
    setTone(*parts_.todayDetail, Tone::secondary);
    parts_.todaySummary->setAccessibleName(fromUtf8(model.menuBarHelp()));
    // Without the token notice the description is set to an empty string, which also removes one
    // left by an earlier refresh.
    parts_.todaySummary->setAccessibleDescription(panel.showsTokenNotice() ? detail : QString());

    refreshWeek(panel, *parts_.todayWeek, metric);
}

// Without points the row is hidden and keeps its old days, which cannot be seen. Its look is
// refreshed in both cases.
void PanelTopSection::refreshWeek(const MenuPanel& panel, WeekRow& week, Metric metric)
{
    const auto points = panel.weekPoints();
    week.setVisible(points.has_value());
    if (points)
        week.setDays(*points, fromUtf8(unit(metric)));
    week.refreshLook();
}

} // namespace vesk
