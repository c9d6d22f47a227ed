#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "app/common/SettingsAnchor.h"
#include "model/CalendarDay.h"
#include "snapshot/DashboardSnapshot.h"

class QLabel;
class QScrollArea;

namespace vesk {

class AppModel;
class DashboardControls;
class DashboardHeader;
class DayCard;
class EmptyState;
class FillingStack;
class NoticeList;
class QuotaCard;
class TokenGate;
class VeskChartView;
class WrappingLabel;

// The main window's Activity section, one scrolling column: the header; then either why there is nothing to show
// yet, or the quota card, the controls, the chart (or the token gate in its place) with its caption and the
// picked day's details, and the notices. The chart takes the height the rest leaves, at least 220 pixels; below
// that the column scrolls.
//
// It owns nothing persistent: it draws the model's snapshot, every control writes the model's settings, and it
// follows the model's change signals. Only the picked day is its own; it is lost with the view.
class DashboardView final : public QWidget {
    Q_OBJECT

public:
    using OpenSettings = std::function<void(SettingsAnchor)>;

    DashboardView(AppModel& model, OpenSettings openSettings, QWidget* parent = nullptr);

    // Reads the model again; its change signals call this.
    void reload();

    const std::optional<CalendarDay>& selectedDay() const { return selectedDay_; }
    // What a pick in the chart does; none is what the day card's close button does.
    void setSelectedDay(std::optional<CalendarDay> day);
    // A pull-request metric is chosen and no saved token counts for the account.
    bool showsTokenGate() const;

    // The container of the saved-configuration menu (its managing form), at the end of the first row of controls.
    QWidget& configurationMenuSlot() const;

    DashboardHeader& header() const { return *header_; }
    EmptyState& emptyState() const { return *empty_; }
    QuotaCard& quotaCard() const { return *quota_; }
    DashboardControls& controls() const { return *controls_; }
    TokenGate& tokenGate() const { return *gate_; }
    VeskChartView& chart() const { return *chart_; }
    WrappingLabel& caption() const { return *caption_; }
    DayCard& dayCard() const { return *dayCard_; }
    NoticeList& notices() const { return *notices_; }
    QScrollArea& scrollArea() const { return *scroll_; }
    FillingStack& column() const { return *column_; }

    // The caption under the chart: today's count, when there is one, and the data source.
    static QString captionText(const DashboardSnapshot& snapshot);
    // The average line's legend for a stored window, bounded as the series are: "7-day average".
    static QString averageLabel(std::int64_t averageWindow);
    // The notices shown: the widget problem first, the model's start-up problems the snapshot does not carry yet,
    // then the snapshot's own, without the token-needed one while the gate says it already.
    static std::vector<std::string> noticesFor(const DashboardSnapshot& snapshot, bool tokenGate,
        const std::optional<std::string>& widgetProblem, const std::vector<std::string>& startupProblems);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openAt(SettingsAnchor anchor);

    AppModel& model_;
    OpenSettings openSettings_;
    std::optional<CalendarDay> selectedDay_;

    QScrollArea* scroll_;
    FillingStack* column_;
    DashboardHeader* header_;
    EmptyState* empty_;
    QuotaCard* quota_;
    DashboardControls* controls_;
    TokenGate* gate_;
    VeskChartView* chart_;
    WrappingLabel* caption_;
    DayCard* dayCard_;
    NoticeList* notices_;
};

} // namespace vesk
