#pragma once

#include <QWidget>

#include "app/panel/MenuPanel.h"

class QLabel;
class QVBoxLayout;

namespace vesk {

class AppModel;
class WeekRow;

// The panel's top section: the setup block while no account is known, else the quota block (with a quota) or the
// today block; inset by the density. Its widgets are the panel's parts.
class PanelTopSection final : public QWidget {
public:
    PanelTopSection(MenuPanel::Parts& parts, QWidget* parent = nullptr);

    // Shows the block the panel's values choose and fills it.
    void refresh(const MenuPanel& panel, const AppModel& model);

private:
    QWidget* buildSetupBlock();
    // A block of the top section: its summary (under a section header) first; the summary's layout.
    QVBoxLayout* headedBlock(QWidget*& block, QVBoxLayout*& layout, QWidget*& summary, QLabel*& header);
    QWidget* buildQuotaBlock();
    QWidget* buildTodayBlock();
    void refreshQuotaBlock(const MenuPanel& panel, const AppModel& model);
    void refreshTodayBlock(const MenuPanel& panel, const AppModel& model);
    // The last seven days of the tray's metric, or none.
    void refreshWeek(const MenuPanel& panel, WeekRow& week, Metric metric);

    MenuPanel::Parts& parts_;
    QVBoxLayout* quotaLayout_ = nullptr;
    QVBoxLayout* todayLayout_ = nullptr;
};

} // namespace vesk
