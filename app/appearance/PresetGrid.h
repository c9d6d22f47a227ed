#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "app/appearance/PresetSwatch.h"

namespace vesk {

// Where the swatches of a grid go: adaptive columns of 88 to 120 pixels with 10 between columns and rows,
// from the leading edge. As many columns as fit at their narrowest, each at most 120 wide.
struct SwatchGridLayout {
    static constexpr int kMinimumColumn = 88;
    static constexpr int kMaximumColumn = 120;
    static constexpr int kSpacing = 10;

    int columns = 1;
    int columnWidth = 0;

    static SwatchGridLayout forWidth(int width);
    QRect cell(int index, int rowHeight) const;
    int height(int count, int rowHeight) const;
};

// A grid of swatches laid out by SwatchGridLayout, with 2 pixels above and below. Its height follows its width.
class SwatchGrid : public QWidget {
public:
    static constexpr int kPadding = 2;

    explicit SwatchGrid(QWidget* parent = nullptr);

    // Shows these swatches in order: existing ones are given the new data, missing ones made, extra ones deleted.
    // `act(i)` is what a click on the swatch at index i does.
    void setSwatches(const std::vector<PresetSwatchData>& swatches, const std::function<void(int)>& act);
    const std::vector<PresetSwatch*>& swatches() const { return swatches_; }
    int columns() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    int rowHeight() const;

    std::vector<PresetSwatch*> swatches_;
    std::function<void(int)> act_;
};

class ThemeEditorState;

// The grid of the built-in presets: a click applies the preset's theme; the preset the draft carries is selected.
class PresetGrid final : public SwatchGrid {
public:
    explicit PresetGrid(ThemeEditorState& state, QWidget* parent = nullptr);

    // Shows the selection and the page's appearance.
    void refresh(bool darkScheme);

private:
    ThemeEditorState& state_;
};

} // namespace vesk
