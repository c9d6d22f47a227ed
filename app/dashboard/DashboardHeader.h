#pragma once

#include <functional>

#include <QWidget>

#include "snapshot/DashboardSnapshot.h"

class QLabel;
class QVBoxLayout;
class QToolButton;

namespace vesk {

class AppModel;
class BusySpinner;
class ConnectionBadge;
class SyncLineLabel;

// The dashboard's first row: the product's name and tagline; on the other side the measured account with the
// connection badge, the sync line and the refresh button (a spinner while a sync runs, named after its stage).
class DashboardHeader final : public QWidget {
    Q_OBJECT

public:
    // `manageTokens` is the badge's way to the token settings.
    DashboardHeader(AppModel& model, std::function<void()> manageTokens, QWidget* parent = nullptr);

    void refresh(const DashboardSnapshot& snapshot);

    QLabel& account() const { return *account_; }
    ConnectionBadge& badge() const { return *badge_; }
    SyncLineLabel& syncLine() const { return *syncLine_; }
    QToolButton& refreshButton() const { return *refresh_; }
    BusySpinner& spinner() const { return *spinner_; }

private:
    void alignBaselines();

    AppModel& model_;
    QVBoxLayout* titles_;
    QLabel* title_;
    QVBoxLayout* status_;
    QWidget* accountRow_;
    QLabel* account_;
    ConnectionBadge* badge_;
    SyncLineLabel* syncLine_;
    QToolButton* refresh_;
    BusySpinner* spinner_;
};

} // namespace vesk
