// What the panel shows, computed from the model on every call; the blocks read these.

#include "app/panel/MenuPanel.h"

#include <algorithm>

#include "app/common/NoticeLines.h"
#include "app/common/TextLabels.h"
#include "app/model/AppModel.h"
#include "text/TimeText.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr int kWeekDays = 7;

} // namespace

// The account is tested first, so a snapshot that still carries a quota cannot displace the setup
// section while no account is set.
MenuPanel::TopSection MenuPanel::topSection() const
{
    if (model_.account().empty())
        return TopSection::setup;
    return model_.snapshot().quota ? TopSection::quota : TopSection::today;
}

// Each condition can silence the notice by itself. Contributions never raise it, and a quota does
// because the top section then shows the quota instead of the metric.
bool MenuPanel::showsTokenNotice() const
{
    // A saved token whose owner check has no answer yet is not a missing one.
    return !model_.account().empty() && !model_.snapshot().quota && model_.menuBarMetric() != Metric::contributions
        && !model_.tokenUsable() && !model_.checksTokens();
}

// Finds the last seven points of a series for the menu bar's metric. The snapshot's own series is
// tried before those of the widgets, in widget order. The candidates are pointers into the
// snapshot, so nothing is copied until a series is chosen.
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
        // This check keeps the iterator arithmetic below inside the vector: 30 points give indexes
        // 23 to 29, while a series of 6 is passed over for the next candidate.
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

// The token notice comes before the missing count, so the reader learns the cause and not just
// that there is no number.
QString MenuPanel::todayDetail() const
{
    const Metric metric = model_.menuBarMetric();
    if (showsTokenNotice())
        return fromUtf8(title(metric)) + tr(" needs a GitHub token. Add one in Veskograph.");
    if (!model_.snapshot().todayCount)
        return tr("No count for today yet");
    return firstUpper(unit(metric)) + tr(" today so far");
}

// Incomplete coverage outranks a reached target, so a total from partial data is not announced as
// final. With complete coverage, a target of 10 and a count of 7 read "3 to go". Without a quota
// the text is empty.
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

QStringList MenuPanel::noticeLines() const
{
    QStringList lines;
    if (model_.account().empty())
        return lines;
    const DashboardSnapshot& snapshot = model_.snapshot();
    NoticeRule rule;
    if (showsTokenNotice())
        rule.tokenNeededShown = snapshot.metric; // the top section already says so
    // The widget problem travels in the rule, so the shared function below places it among the
    // other lines.
    if (const auto& problem = model_.widgetProblem())
        rule.trailing.push_back(*problem);
    // The namespace is spelled out because this method's own name hides the free function.
    for (const auto& line : vesk::noticeLines(snapshot, rule))
        lines << fromUtf8(line);
    return lines;
}

// A running sync takes precedence over the last sync time. The value and help stay empty until a
// sync has succeeded and none is running.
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
    // The value is an age measured against the model's clock, while the help gives the full date
    // and time in the view's zone and locale.
    return {tr("Synced"), SyncLine::age(*synced, model_.clock()(), locale),
        tr("Last synced ") + fromUtf8(text::formatSkeleton(*synced, context.zone, locale, "yMMMdjmm"))};
}

} // namespace vesk
