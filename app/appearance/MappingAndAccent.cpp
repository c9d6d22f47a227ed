/*
 * Shows the colour mapping and the accent of the theme being edited, without keeping a copy of
 * either. A choice goes from a control straight to the ColorEditing object, and refresh() reads
 * the result back into the controls. Each constructor ends with a first refresh(); after that, a
 * row follows the draft only when refresh() is called.
 */
#include "app/appearance/MappingAndAccent.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/appearance/ColorEditing.h"
#include "app/appearance/ColorSwatchButton.h"
#include "app/appearance/ThemeEditorState.h"
#include "app/common/BoxLayouts.h"
#include "app/common/InfoButton.h"
#include "app/common/SegmentedPicker.h"
#include "app/common/SettingWrite.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "theme/VeskTheme.h"
#include "views/TextStyle.h"

namespace vesk {

void setAutomaticAccent(ColorEditing& editing, bool on)
{
    const VeskTheme resolved = editing.state().draft().resolved();
    // While the accent is automatic the palette holds none, so the colour to store comes from the
    // resolved theme, for the palette being edited, and is read before the edit.
    const ThemeColor shown = resolved.appearance(editing.editsDarkPalette()).accent;
    editing.editPalette([&](ColorTheme::Palette& palette) {
        if (on)
            palette.accent.reset();
        else
            palette.accent = shown;
    });
}

MappingRow::MappingRow(ColorEditing& editing, QWidget* parent)
    : QWidget(parent)
    , editing_(editing)
{
    auto* column = columnLayout(this, 4);
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(tr("Mapping"));
    picker_ = new SegmentedPicker(tr("Mapping"), {tr("4 levels"), tr("Smooth")});
    picker_->setStretching(false);
    title->setBuddy(picker_);
    row->addWidget(title);
    row->addSpacing(8);
    row->addWidget(picker_);
    row->addStretch(1);
    info_ = new InfoButton(tr("About mapping"),
        QStringList {tr("4 levels works like GitHub: each day is one of four colors, scaled to the busiest day shown."),
            tr("Smooth gives every count its own color along the gradient, from 1 to the busiest day. It suits "
               "rainbows and gradients with many colors.")});
    row->addWidget(info_);
    column->addLayout(row);
    note_ = makeNote();
    column->addWidget(note_);
    // Index 0 is levels here, in the picker's labels and in refresh(); the three must keep the
    // same order.
    connect(picker_, &SegmentedPicker::chosen, this,
        [this](int index) { editing_.setMapping(index == 0 ? ColorMapping::levels : ColorMapping::continuous); });
    refresh();
}

void MappingRow::refresh()
{
    const bool levels = editing_.state().draft().mapping == ColorMapping::levels;
    showBlocked(*picker_, [&](SegmentedPicker& p) { p.setCurrent(levels ? 0 : 1); });
    note_->setText(levels ? tr("Four steps from the gradient, like GitHub.")
                          : tr("Every count gets its own color. Best for rainbows."));
}

AccentRow::AccentRow(ColorEditing& editing, QWidget* parent)
    : QWidget(parent)
    , editing_(editing)
{
    auto* column = columnLayout(this, 4);
    auto* row = new QHBoxLayout;
    automatic_ = new QCheckBox(tr("Automatic accent"));
    row->addWidget(automatic_);
    row->addStretch(1);
    // The fallback covers the automatic state, when there is no accent to read and the swatch is
    // hidden. Setting a colour fills the optional, which by itself makes the accent manual.
    swatch_ = new ColorSwatchButton(tr("Accent"),
        editing_.paletteColor([](const ColorTheme::Palette& p) { return p.accent.value_or(ThemeColor {}); },
            [](ColorTheme::Palette& p, const ThemeColor& color) { p.accent = color; }));
    row->addWidget(swatch_);
    column->addLayout(row);
    note_
        = makeNote(tr("Tints controls, badges, and highlighted numbers. Automatic uses the strongest gradient color."));
    column->addWidget(note_);
    // toggled fires for setChecked() as well as for clicks, so a refresh() that let it through
    // would write to the palette it is reading.
    connect(automatic_, &QCheckBox::toggled, this, [this](bool on) { setAutomaticAccent(editing_, on); });
    refresh();
}

void AccentRow::refresh()
{
    const bool automatic = !editing_.editedPalette().accent.has_value();
    showBlocked(*automatic_, [&](QCheckBox& box) { box.setChecked(automatic); });
    // Comes before the swatch is hidden, so it is not left presented without a visible button.
    if (automatic)
        swatch_->setPresented(false);
    swatch_->setVisible(!automatic);
    swatch_->refresh();
}

} // namespace vesk
