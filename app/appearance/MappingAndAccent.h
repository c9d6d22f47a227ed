#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace vesk {

class ColorEditing;
class ColorSwatchButton;
class InfoButton;
class SegmentedPicker;

// "Automatic accent" on clears the edited palette's accent; off stores the accent the resolved theme draws with
// now, so nothing changes on screen.
void setAutomaticAccent(ColorEditing& editing, bool on);

// "Mapping" (4 levels or smooth) with its info button, and the note that explains the choice.
class MappingRow final : public QWidget {
    Q_OBJECT

public:
    explicit MappingRow(ColorEditing& editing, QWidget* parent = nullptr);

    void refresh();

    SegmentedPicker& picker() const { return *picker_; }
    InfoButton& info() const { return *info_; }
    QLabel& note() const { return *note_; }

private:
    ColorEditing& editing_;
    SegmentedPicker* picker_;
    InfoButton* info_;
    QLabel* note_;
};

// "Automatic accent", the accent's swatch while it is chosen by hand, and the note.
class AccentRow final : public QWidget {
    Q_OBJECT

public:
    explicit AccentRow(ColorEditing& editing, QWidget* parent = nullptr);

    void refresh();

    QCheckBox& automatic() const { return *automatic_; }
    ColorSwatchButton& swatch() const { return *swatch_; }
    QLabel& note() const { return *note_; }

private:
    ColorEditing& editing_;
    QCheckBox* automatic_;
    ColorSwatchButton* swatch_;
    QLabel* note_;
};

} // namespace vesk
