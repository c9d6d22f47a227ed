#pragma once

#include <memory>

#include <QWidget>

#include "app/appearance/ColorEditing.h"

class QCheckBox;
class QLabel;

namespace vesk {

class AccentRow;
class ColorSwatchButton;
class GradientActionsRow;
class GradientEditor;
class MappingRow;
class RandomSource;
class SegmentedPicker;
class ThemeEditorState;

// The content of the "Colors" section, top to bottom: the shared-palette toggle, the palette being edited (or the
// note on the palette set aside), the gradient strip, its actions and note, the mapping, the quota meter's
// colouring, the accent and the average line. Every row edits the page's draft through ColorEditing and is shown
// again on each change of the page's state.
class ColorsSection final : public QWidget {
    Q_OBJECT

public:
    ColorsSection(ThemeEditorState& state, std::unique_ptr<RandomSource> random, QWidget* parent = nullptr);
    ~ColorsSection() override;

    void refresh();

    ColorEditing& editing() { return editing_; }
    QCheckBox& sameColors() const { return *sameColors_; }
    // The "Editing" row (shown only while the draft has a dark palette) and its picker.
    QWidget& editingRow() const { return *editingRow_; }
    SegmentedPicker& editingPicker() const { return *editingPicker_; }
    // The note on the palette set aside.
    QLabel& setAsideNote() const { return *setAsideNote_; }
    GradientEditor& strip() const { return *strip_; }
    GradientActionsRow& actions() const { return *actions_; }
    MappingRow& mapping() const { return *mapping_; }
    SegmentedPicker& meterPicker() const { return *meterPicker_; }
    AccentRow& accent() const { return *accent_; }
    ColorSwatchButton& averageLine() const { return *averageLine_; }

private:
    ColorEditing editing_;
    QCheckBox* sameColors_;
    QWidget* editingRow_;
    SegmentedPicker* editingPicker_;
    QLabel* setAsideNote_;
    GradientEditor* strip_;
    GradientActionsRow* actions_;
    MappingRow* mapping_;
    SegmentedPicker* meterPicker_;
    AccentRow* accent_;
    ColorSwatchButton* averageLine_;
};

} // namespace vesk
