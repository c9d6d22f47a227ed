#pragma once

#include <vector>

#include <QWidget>

#include "app/panel/MenuPanel.h"
#include "views/Icons.h"

class QHBoxLayout;

namespace vesk {

class AppModel;
class SyncLineTimer;
class Updater;

// The panel's middle list: the sync line, the measured account, the saved configurations, the notices and a
// pending update, each line inset by the density. Its widgets are the panel's parts.
class PanelMiddleList final : public QWidget {
public:
    PanelMiddleList(AppModel& model, MenuPanel::Parts& parts, QWidget* parent = nullptr);

    // Fills every line from the panel's values; `age`, while the panel is shown, is set to the last sync.
    void refresh(const MenuPanel& panel, const AppModel& model, const Updater& updater, SyncLineTimer* age);
    void refreshSyncRow(const MenuPanel& panel);

private:
    // A line, inset by the density, that begins with a secondary symbol; its layout.
    QHBoxLayout* symbolLine(QWidget*& line, Icon icon, Qt::Alignment alignment);
    void refreshNotices(const MenuPanel& panel);

    MenuPanel::Parts& parts_;
    std::vector<QWidget*> inset_;
};

} // namespace vesk
