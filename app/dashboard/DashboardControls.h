#pragma once

#include <QWidget>

#include "settings/DashboardSettings.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vesk {

class AppModel;
class ConfigurationMenu;
class SegmentedPicker;

// The dashboard's two rows of controls: the metric (with the saved-configuration menu beside it),
// then chart style, range, moving average and the way to the colours. Each control writes the whole settings
// back into the model. The second row is disabled while the token gate stands in for the chart.
class DashboardControls final : public QWidget {
    Q_OBJECT

public:
    DashboardControls(AppModel& model, std::function<void()> openColors, QWidget* parent = nullptr);

    void refresh(const DashboardSettings& settings, bool tokenGate, int rowSpacing);

    SegmentedPicker& metricPicker() const { return *metric_; }
    SegmentedPicker& stylePicker() const { return *style_; }
    QComboBox& rangePicker() const { return *range_; }
    QComboBox& averagePicker() const { return *average_; }
    QToolButton& colorsButton() const { return *colors_; }
    QWidget& secondRow() const { return *secondRow_; }
    // The container of the saved-configuration menu's button, at the end of the first row.
    QWidget& configurationMenuSlot() const { return *configurationSlot_; }
    ConfigurationMenu& configurationMenu() const { return *configurationMenu_; }

private:
    template <typename Change>
    void write(Change change);

    AppModel& model_;
    QVBoxLayout* rows_;
    SegmentedPicker* metric_;
    QWidget* configurationSlot_;
    ConfigurationMenu* configurationMenu_;
    QWidget* secondRow_;
    SegmentedPicker* style_;
    QComboBox* range_;
    QComboBox* average_;
    QToolButton* colors_;
};

} // namespace vesk
