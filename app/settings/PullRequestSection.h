#pragma once

#include <QString>
#include <QWidget>

#include "settings/Goal.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vesk {

class AppModel;
class DailyTargetField;
class RepositoryPicker;

// The rows of the "Pull requests" block: the counted repositories, the daily quota's switch, metric and target,
// and its notification with the warning shown while the desktop cannot show notifications. Everything is
// written to the model at once; the rows show the model's values with their signals blocked, so that showing a
// value never writes it back (a target shown while the quota is off would otherwise switch the quota on). While
// the quota is off, the quota rows show the parked goal, greyed out. The whole block is disabled while no token is
// saved.
class PullRequestSection : public QWidget {
    Q_OBJECT

public:
    explicit PullRequestSection(AppModel& model, QWidget* parent = nullptr);

    // The block header's detail line: "Needs a token above." while no token is saved, else empty.
    static QString headerDetail(const AppModel& model);

    RepositoryPicker& repositories() const { return *repositories_; }
    QCheckBox& quota() const { return *quota_; }
    QWidget& quotaGroup() const { return *quotaGroup_; }
    QComboBox& counts() const { return *counts_; }
    DailyTargetField& target() const { return *target_; }
    QSpinBox& stepper() const { return *stepper_; }
    QLabel& unit() const { return *unit_; }
    QCheckBox& notify() const { return *notify_; }
    QWidget& blockedRow() const { return *blockedRow_; }
    QLabel& blockedNote() const { return *blockedNote_; }
    QPushButton& openNotifications() const { return *openNotifications_; }

private:
    // The goal the rows show: the quota's when on, else the parked one.
    Goal displayedGoal() const;
    void setQuotaOn(bool on);
    // Replaces one field of the shown goal and writes the whole goal as the quota's.
    template <typename Change>
    void writeGoal(Change change);
    void writeTarget(std::int64_t target);
    void showModel();

    AppModel& model_;
    RepositoryPicker* repositories_;
    QCheckBox* quota_;
    QWidget* quotaGroup_;
    QComboBox* counts_;
    DailyTargetField* target_;
    QSpinBox* stepper_;
    QLabel* unit_;
    QCheckBox* notify_;
    QWidget* blockedRow_;
    QLabel* blockedNote_;
    QPushButton* openNotifications_;
};

} // namespace vesk
