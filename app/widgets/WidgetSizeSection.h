#pragma once

#include <QWidget>

#include "settings/WidgetPanelSettings.h"
#include "settings/WidgetSize.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace vesk {

class AppModel;
class GlassCard;
class SectionHeader;
class SegmentedPicker;
class WidgetPreview;

// A card of the Widgets section's form: its rows in a column, inset from its rounded edge.
GlassCard* formCard(QVBoxLayout** rows);

// One widget size's part of the Widgets tab: its header (title and what the size shows) over a card with the live
// preview and the controls of that size's panel. Each control writes its one field of this size's panel through
// the model; the controls and the notes follow the model (shown with their signals blocked, so an update never
// writes back). Rows whose condition fails are hidden.
class WidgetSizeSection final : public QWidget {
    Q_OBJECT

public:
    // The section's parts; those a size does not have are null.
    struct Parts {
        SectionHeader* header = nullptr;
        WidgetPreview* preview = nullptr;
        QComboBox* headline = nullptr;
        QLabel* quotaNote = nullptr; // the headline asks for a quota and none counts: none is on, or no token
        QLabel* metricLabel = nullptr; // "Count" (small) or "Metric"
        QComboBox* metric = nullptr;
        QLabel* countNote = nullptr; // small: what the metric is for
        QLabel* tokenNote = nullptr; // a pull-request metric without a usable token
        QLabel* fixedWindow = nullptr; // medium, and large in the grid view: the days shown, not editable
        SegmentedPicker* view = nullptr; // large
        QComboBox* window = nullptr; // large in columns and line
    };

    WidgetSizeSection(AppModel& model, WidgetSize size, QWidget* parent = nullptr);

    WidgetSize widgetSize() const { return size_; }
    const Parts& parts() const { return parts_; }

private:
    // The row of a labelled control, which hides as a whole.
    QWidget* addRow(const QString& label, QWidget* control, QLabel** labelOut = nullptr);
    QLabel* addNote(const QString& text);
    template <typename Change>
    void write(Change change);
    void refresh();

    AppModel& model_;
    WidgetSize size_;
    Parts parts_;
    QVBoxLayout* rows_ = nullptr;
    QWidget* fixedWindowRow_ = nullptr;
    QWidget* windowRow_ = nullptr;
};

} // namespace vesk
