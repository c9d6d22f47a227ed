#pragma once

#include <memory>

#include <QPointer>
#include <QWidget>

#include "app/appearance/ThemeEditorState.h"

class QPushButton;
class QVBoxLayout;

namespace vesk {

class AppModel;
class PresetGrid;
class SavedThemesView;
class SectionHeader;
class SegmentedPicker;
class SettingsBlock;

// The appearance page of the settings form: three sections, one under the other. "Appearance" (appearance mode,
// density, the presets and the saved themes) carries the form's `appearance` anchor; "Colors" and "Preview" hold
// the colour editors and the sample preview, placed into their content layouts. Appearance and density are
// written at once; the colour theme goes through the editor's draft (`state()`), which every section edits.
class AppearanceSettings : public QWidget {
    Q_OBJECT

public:
    explicit AppearanceSettings(AppModel& model, QWidget* parent = nullptr);
    // Tests give the pause of their own.
    AppearanceSettings(AppModel& model, std::unique_ptr<Debounce> debounce, QWidget* parent = nullptr);
    ~AppearanceSettings() override;

    ThemeEditorState& state() { return *state_; }
    // Whether the page is drawn in the dark colour scheme.
    bool isDarkScheme() const;

    // The sections, in order; the first is where the form scrolls for the `appearance` anchor.
    SettingsBlock& appearanceSection() const { return *appearanceSection_; }
    SettingsBlock& colorsSection() const { return *colorsSection_; }
    SettingsBlock& previewSection() const { return *previewSection_; }
    // Where the colour editing rows go, in the "Colors" card, and the preview's rows, in the "Preview" card.
    QVBoxLayout& colorsContent() const;
    QVBoxLayout& previewContent() const;
    // The "Colors" header, whose detail line names the draft's origin.
    SectionHeader& colorsHeader() const;
    void setColorsDetail(const QString& detail);

    SegmentedPicker& appearancePicker() const { return *appearancePicker_; }
    SegmentedPicker& densityPicker() const { return *densityPicker_; }
    PresetGrid& presets() const { return *presets_; }
    QPushButton& resetButton() const { return *reset_; }
    SavedThemesView& savedThemes() const { return *savedThemes_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showSettings();
    void showDraft();

    QPointer<AppModel> model_;
    std::unique_ptr<ThemeEditorState> state_;
    SettingsBlock* appearanceSection_;
    SettingsBlock* colorsSection_;
    SettingsBlock* previewSection_;
    SegmentedPicker* appearancePicker_;
    SegmentedPicker* densityPicker_;
    PresetGrid* presets_;
    QPushButton* reset_;
    SavedThemesView* savedThemes_;
};

} // namespace vesk
