/*
 * Builds the column of colour controls and keeps them in step with the theme draft. Data runs in a
 * loop: a control's signal or callback writes through editing_ or the state, the state's changed
 * signal calls refresh, and refresh reads the draft back into each control. The controls therefore
 * hold no truth of their own. The constructor creates all of them before it connects changed and
 * calls refresh, because refresh dereferences each one.
 */
#include "app/appearance/ColorsSection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/appearance/ColorSwatchButton.h"
#include "app/appearance/GradientActions.h"
#include "app/appearance/GradientEditor.h"
#include "app/appearance/MappingAndAccent.h"
#include "app/appearance/ThemeEditorState.h"
#include "app/common/BoxLayouts.h"
#include "app/common/SegmentedPicker.h"
#include "app/common/SettingWrite.h"
#include "app/common/TabOrder.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

// A titled picker at its own size.
QWidget* pickerRow(const QString& title, SegmentedPicker* picker)
{
    // Has no parent yet; adding the row to the section's layout gives it one, and with it an
    // owner.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title);
    label->setBuddy(picker);
    layout->addWidget(label);
    layout->addSpacing(8);
    picker->setStretching(false);
    layout->addWidget(picker);
    layout->addStretch(1);
    return row;
}

} // namespace

ColorsSection::ColorsSection(ThemeEditorState& state, std::unique_ptr<RandomSource> random, QWidget* parent)
    : QWidget(parent)
    , editing_(state)
{
    auto* column = columnLayout(this, 10);

    sameColors_ = new QCheckBox(tr("Same colors in dark and light mode"));
    column->addWidget(sameColors_);
    editingPicker_ = new SegmentedPicker(tr("Editing"), {tr("Light"), tr("Dark")});
    editingRow_ = pickerRow(tr("Editing"), editingPicker_);
    column->addWidget(editingRow_);
    setAsideNote_ = makeNote();
    column->addWidget(setAsideNote_);

    // These callbacks run long after the constructor and hold state by reference, so the state
    // must outlive the strip.
    strip_ = new GradientEditor({[&state] { return state.editingStop(); },
                                    [&state](const std::optional<int>& index) { state.setEditingStop(index); }},
        {[this](int i) { editing_.select(i); }, [this](int from, int to) { editing_.move(from, to); },
            [this](int i) { return editing_.color(i); }, [this](int i) { editing_.remove(i); }});
    column->addWidget(strip_);
    actions_ = new GradientActionsRow(editing_, std::move(random));
    column->addWidget(actions_);
    column->addWidget(makeNote(tr("Click a color to change it. Drag a color left or right to reorder.")));

    mapping_ = new MappingRow(editing_);
    column->addWidget(mapping_);
    meterPicker_ = new SegmentedPicker(tr("Quota meter"), {tr("Accent"), tr("Gradient")});
    column->addWidget(pickerRow(tr("Quota meter"), meterPicker_));
    accent_ = new AccentRow(editing_);
    column->addWidget(accent_);
    averageLine_ = new ColorSwatchButton(tr("Average line"),
        editing_.paletteColor([](const ColorTheme::Palette& p) { return p.trend; },
            [](ColorTheme::Palette& p, const ThemeColor& color) { p.trend = color; }));
    column->addWidget(averageLine_);

    connect(sameColors_, &QCheckBox::toggled, this, [this](bool on) { editing_.setSameColors(on); });
    // Index 1 is "Dark" by the order of the labels given to the picker above; refresh uses the
    // same mapping in reverse, so the three must change together.
    connect(editingPicker_, &SegmentedPicker::chosen, this, [&state](int index) { state.setEditsDark(index == 1); });
    connect(meterPicker_, &SegmentedPicker::chosen, this,
        [this](int index) { editing_.setMeter(index == 0 ? MeterColoring::accent : MeterColoring::gradient); });
    connect(&state, &ThemeEditorState::changed, this, &ColorsSection::refresh);
    refresh();
}

ColorsSection::~ColorsSection() = default;

void ColorsSection::refresh()
{
    const ThemeEditorState& state = editing_.state();
    const ColorTheme& draft = state.draft();
    // setChecked emits toggled, which is wired to setSameColors, so a plain call here would turn
    // showing the draft into another edit of it. The two pickers below go through showBlocked
    // likewise.
    showBlocked(*sameColors_, [&](QCheckBox& box) { box.setChecked(!draft.dark.has_value()); });
    editingRow_->setVisible(draft.dark.has_value());
    showBlocked(*editingPicker_, [&](SegmentedPicker& p) { p.setCurrent(state.editsDark() ? 1 : 0); });
    const auto parked = state.setAside();
    // The note needs both conditions: the draft has no dark palette and a palette has been set
    // aside. parked is dereferenced only under this flag, and its isDark picks the wording.
    const bool noted = !draft.dark && parked;
    setAsideNote_->setVisible(noted);
    if (noted)
        setAsideNote_->setText(parked->isDark ? tr("Your dark colors are kept. Turn this off to get them back.")
                                              : tr("Your light colors are kept. Turn this off to get them back."));

    strip_->setGradient(editing_.editedPalette().gradient, editing_.shownSelection());
    actions_->refresh();
    mapping_->refresh();
    showBlocked(*meterPicker_, [&](SegmentedPicker& p) { p.setCurrent(draft.meter == MeterColoring::accent ? 0 : 1); });
    accent_->refresh();
    averageLine_->refresh();
    // A stop added now joins the end of the window's chain: Tab keeps to the rows' order.
    chainTabOrder({sameColors_, editingRow_, strip_, actions_, mapping_, meterPicker_, accent_, averageLine_});
}

} // namespace vesk
