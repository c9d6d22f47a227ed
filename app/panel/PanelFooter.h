#pragma once

#include <QWidget>

#include "app/panel/MenuPanel.h"
#include "model/BuildStamp.h"

namespace vesk {

class AppModel;

// The panel's footer: Refresh, Open and Quit, then the version line of the build (in the warning colour for a
// build of modified sources). Its widgets are the panel's parts; the panel connects the commands.
class PanelFooter final : public QWidget {
public:
    PanelFooter(MenuPanel::Parts& parts, const BuildStamp& build, QWidget* parent = nullptr);

    void refresh(const AppModel& model, int spinnerStep);
    // Refresh: disabled while a sync runs or no account is known; while running, its icon is the spinner's step.
    void refreshRefreshButton(const AppModel& model, int spinnerStep);

private:
    MenuPanel::Parts& parts_;
    bool modified_;
};

} // namespace vesk
