#pragma once

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QString>

#include "theme/ColorTheme.h"

namespace vesk {

// What one swatch shows.
struct PresetSwatchData {
    QString name;
    ColorTheme theme; // only the gradients of its palettes are drawn
    bool isColorblindSafe = false;
    bool isDark = false; // the page is dark: a single bar shows the dark palette
    bool showsBothAppearances = false; // light above dark, when the theme has a dark palette
    bool isSelected = false;

    // The palettes drawn, top to bottom: both, or the one of the page's appearance.
    std::vector<ColorTheme::Palette> bars() const;
    QString toolTip() const;
    QString accessibleName() const;

    bool operator==(const PresetSwatchData&) const = default;
};

// The clickable sample of one preset or saved theme: a 24-pixel bar of its gradient with its name under it, a
// check mark and a heavier border while selected, an eye for a colour-blind-safe theme. A click runs `action`;
// the swatch changes nothing itself. Checkable only so that screen readers hear the selection: a click never
// toggles it.
class PresetSwatch final : public QAbstractButton {
public:
    static constexpr int kBarHeight = 24;
    static constexpr int kSpacing = 4;

    PresetSwatch(PresetSwatchData data, std::function<void()> action, QWidget* parent = nullptr);

    const PresetSwatchData& data() const { return data_; }
    void setData(PresetSwatchData data);

    // The height of every swatch: the bar, the gap and one line of the name.
    static int swatchHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override { }

private:
    void display(PresetSwatchData data);

    PresetSwatchData data_;
};

} // namespace vesk
