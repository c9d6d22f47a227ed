#pragma once

#include <utility>

#include <QSignalBlocker>

#include "app/model/AppModel.h"

namespace vesk {

// A control's write of one setting: the model's current settings with `change` applied, written back whole, so
// that a field the screen does not show is never reset to an old copy.
template <typename Change>
void writeSetting(AppModel& model, Change change)
{
    DashboardSettings settings = model.settings();
    change(settings);
    model.setSettings(std::move(settings));
}

// Shows the model's value in a control without the control reporting it as the user's choice, so that an
// update never writes back.
template <typename Control, typename Show>
void showBlocked(Control& control, Show show)
{
    const QSignalBlocker block(&control);
    show(control);
}

} // namespace vesk
