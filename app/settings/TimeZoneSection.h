#pragma once

#include <QWidget>

namespace vesk {

class AppModel;
class InfoButton;
class TimeZonePicker;

// The "Timezone" block: the zone in which days are counted, written to the settings, whose observer rebuilds the
// snapshot and refreshes; and a note on what the zone decides.
class TimeZoneSection : public QWidget {
    Q_OBJECT

public:
    explicit TimeZoneSection(AppModel& model, QWidget* parent = nullptr);

    TimeZonePicker& picker() const { return *picker_; }
    InfoButton& info() const { return *info_; }

private:
    AppModel& model_;
    TimeZonePicker* picker_;
    InfoButton* info_;
};

} // namespace vesk
