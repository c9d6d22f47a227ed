/*
 * Joins the zone picker to the saved settings in both directions. A zone chosen in the picker is
 * written to the settings, and a change of the settings sets the picker's selection again, so the
 * settings hold the value and the picker only shows it.
 */
#include "app/settings/TimeZoneSection.h"

#include <QVBoxLayout>

#include "app/common/InfoButton.h"
#include "app/common/SettingWrite.h"
#include "app/common/TextLabels.h"
#include "app/model/AppModel.h"
#include "app/settings/SettingsRows.h"
#include "app/settings/TimeZonePicker.h"

namespace vesk {

TimeZoneSection::TimeZoneSection(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , picker_(new TimeZonePicker(model.clock()))
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    addLabelledRow(*rows, tr("Timezone"), picker_);
    connect(picker_, &TimeZonePicker::chosen, this, [this](const std::string& identifier) {
        writeSetting(model_, [&](DashboardSettings& settings) { settings.timeZoneID = identifier; });
    });

    info_ = new InfoButton(tr("About timezones"),
        {tr("PRs are counted by the calendar day they were opened or merged in this timezone, including "
            "daylight-saving changes."),
            tr("Contribution days keep GitHub's own day labels, so they can differ from this timezone by a day.")});
    auto* note = noteBesideControl(makeNote(tr("PR days and the quota reset at midnight here.")), info_);
    rows->addLayout(note);

    // Also run once by hand below: the signal tells only of later changes, so without that call
    // the picker would start without the saved zone.
    const auto show = [this] { picker_->setSelection(model_.settings().timeZoneID); };
    connect(&model_, &AppModel::settingsChanged, this, show);
    show();
}

} // namespace vesk
