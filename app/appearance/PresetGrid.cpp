/*
 * Lays swatches out in columns that adapt to the width and keeps the child widgets in step with a
 * list of data. SwatchGridLayout does the arithmetic, SwatchGrid places its swatches on a resize
 * or a change of count, and PresetGrid fills them from the built-in presets. A click goes through
 * act_ to the theme editor state, and the selection follows the draft the next time refresh runs.
 */
#include "app/appearance/PresetGrid.h"

#include <algorithm>

#include "app/appearance/ThemeEditorState.h"
#include "app/common/TextLabels.h"
#include "theme/ThemePreset.h"

namespace vesk {

SwatchGridLayout SwatchGridLayout::forWidth(int width)
{
    SwatchGridLayout layout;
    const int usable = std::max(width, 0);
    // The last column needs no gap after it, hence the added spacing: width 300 gives 310 / 98 = 3
    // columns, and then (300 - 20) / 3 = 93 pixels for each. There is at least one column, so the
    // divisions by `columns` never meet zero.
    layout.columns = std::max(1, (usable + kSpacing) / (kMinimumColumn + kSpacing));
    const int share = (usable - kSpacing * (layout.columns - 1)) / layout.columns;
    // A width of 50 still gives one column, 50 wide; the minimum is not forced on it.
    layout.columnWidth = std::clamp(share, 0, kMaximumColumn);
    return layout;
}

QRect SwatchGridLayout::cell(int index, int rowHeight) const
{
    const int column = index % columns;
    const int row = index / columns;
    return {column * (columnWidth + kSpacing), row * (rowHeight + kSpacing), columnWidth, rowHeight};
}

int SwatchGridLayout::height(int count, int rowHeight) const
{
    if (count <= 0)
        return 0;
    // Rounds up: 7 swatches in 3 columns make (7 + 2) / 3 = 3 rows, with two gaps between them.
    const int rows = (count + columns - 1) / columns;
    return rows * rowHeight + (rows - 1) * kSpacing;
}

SwatchGrid::SwatchGrid(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SwatchGrid::setSwatches(const std::vector<PresetSwatchData>& swatches, const std::function<void(int)>& act)
{
    // The swatches read act_ when clicked, so those that are kept need no new connection.
    act_ = act;
    const bool sameCount = swatches.size() == swatches_.size();
    while (swatches_.size() > swatches.size()) {
        delete swatches_.back();
        swatches_.pop_back();
    }
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        if (i < swatches_.size()) {
            swatches_[i]->setData(swatches[i]);
            continue;
        }
        // The index stays right for the swatch's whole life because swatches are added and removed
        // only at the end.
        const int index = static_cast<int>(i);
        auto* swatch = new PresetSwatch(swatches[i], [this, index] {
            // A copy runs: the choice refreshes the grid, which replaces act_ while it is still running.
            if (const auto choose = act_)
                choose(index);
        });
        swatch->setParent(this);
        swatch->setVisible(true);
        swatches_.push_back(swatch);
    }
    // New data alone moves nothing; only another count changes the height and the cells in use.
    if (!sameCount) {
        updateGeometry();
        place();
    }
}

int SwatchGrid::columns() const
{
    return SwatchGridLayout::forWidth(width()).columns;
}

int SwatchGrid::rowHeight() const
{
    return PresetSwatch::swatchHeight();
}

int SwatchGrid::heightForWidth(int width) const
{
    const int count = static_cast<int>(swatches_.size());
    return SwatchGridLayout::forWidth(width).height(count, rowHeight()) + 2 * kPadding;
}

QSize SwatchGrid::sizeHint() const
{
    const int width = 4 * SwatchGridLayout::kMaximumColumn + 3 * SwatchGridLayout::kSpacing;
    return {width, heightForWidth(width)};
}

QSize SwatchGrid::minimumSizeHint() const
{
    // One row: the height the grid really needs comes from heightForWidth at the width it gets, so that a narrow
    // minimum (every swatch in one column) never makes the form taller than its content.
    return {SwatchGridLayout::kMinimumColumn,
        std::min(heightForWidth(SwatchGridLayout::kMinimumColumn), PresetSwatch::swatchHeight() + 2 * kPadding)};
}

void SwatchGrid::resizeEvent(QResizeEvent*)
{
    place();
}

void SwatchGrid::place()
{
    const auto layout = SwatchGridLayout::forWidth(width());
    const int row = rowHeight();
    for (std::size_t i = 0; i < swatches_.size(); ++i)
        swatches_[i]->setGeometry(layout.cell(static_cast<int>(i), row).translated(0, kPadding));
    // Tab follows the reading order, from where the grid stands: a swatch made later joins the end of the window's
    // focus chain. Qt orders only after a widget that takes focus.
    QWidget* before = previousInFocusChain();
    // Steps back over widgets without focus and over the grid's own swatches. Reaching the window
    // means that nothing before the grid takes focus; the first swatch then keeps its place and
    // the others are chained behind it.
    while (before != window() && (before->focusPolicy() == Qt::NoFocus || isAncestorOf(before)))
        before = before->previousInFocusChain();
    for (PresetSwatch* swatch : swatches_) {
        if (before != window())
            setTabOrder(before, swatch);
        before = swatch;
    }
}

PresetGrid::PresetGrid(ThemeEditorState& state, QWidget* parent)
    : SwatchGrid(parent)
    , state_(state)
{
    setAccessibleName(tr("Theme presets"));
    refresh(false);
}

void PresetGrid::refresh(bool darkScheme)
{
    const auto& presets = ThemePreset::all();
    std::vector<PresetSwatchData> swatches;
    swatches.reserve(presets.size());
    for (const auto& preset : presets) {
        swatches.push_back({fromUtf8(preset.name()), preset.theme(), preset.isColorblindSafe(), darkScheme, false,
            state_.draft().presetID == preset.id()});
    }
    // Swatches are pushed in the order of ThemePreset::all(), so the index clicked is also the
    // preset's index.
    setSwatches(
        swatches, [this](int index) { state_.apply(ThemePreset::all().at(static_cast<std::size_t>(index)).theme()); });
}

} // namespace vesk
