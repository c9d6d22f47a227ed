#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/common/GlassLooks.h"
#include "model/CalendarDay.h"
#include "model/PullRequestRecord.h"
#include "snapshot/DashboardSnapshot.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vesk {

class PullRequestRow;
class WrappingLabel;

// The details of the day picked in the chart: its summary as title (or, for a day no longer among the points,
// its text form), then what GitHub gives for it: a note for contributions, the day's counted pull requests
// otherwise. The close button clears the pick.
class DayCard final : public GlassCard {
    Q_OBJECT

public:
    explicit DayCard(std::function<void()> close, QWidget* parent = nullptr);

    // `point` is the day's point when the series holds it; `pullRequests` are read only for a pull-request metric.
    void refresh(const CalendarDay& day, const std::optional<DashboardSnapshot::Point>& point, Metric metric,
        const std::vector<PullRequestRecord>& pullRequests);

    QString title() const;
    // The note under the title, when there is no list.
    QString note() const;
    std::vector<PullRequestRow*> rows() const;
    QToolButton& closeButton() const { return *close_; }

private:
    WrappingLabel* title_;
    QToolButton* close_;
    WrappingLabel* note_;
    QWidget* list_;
    QVBoxLayout* rows_;
    std::vector<PullRequestRecord> shown_;
};

} // namespace vesk
