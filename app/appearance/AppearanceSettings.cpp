/*
 * Builds the appearance page and keeps its controls in step with two sources: the model's settings
 * and the theme draft held in state_. A choice in the two pickers is written straight to the
 * model, while a theme reset goes to the state. Changes come back by signal: settingsChanged
 * updates the state and then runs showSettings, and the state's changed signal runs showDraft.
 * Both end in showOrigin, because the origin label depends on the draft and on the saved themes.
 * Showing and hiding the page are passed on to the state.
 */
#include "app/appearance/AppearanceSettings.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/appearance/ColorsSection.h"
#include "app/appearance/GradientActions.h"
#include "app/appearance/OriginLabel.h"
#include "app/appearance/PresetGrid.h"
#include "app/appearance/PreviewSection.h"
#include "app/appearance/SavedThemes.h"
#include "app/common/BoxLayouts.h"
#include "app/common/IconView.h"
#include "app/common/SegmentedPicker.h"
#include "app/common/SettingWrite.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/model/AppModel.h"
#include "app/settings/SectionHeader.h"
#include "app/settings/SettingsView.h"
#include "text/EnumText.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ViewContext.h"

namespace vesk {

namespace {

// The case names with their first letter upper-cased, in declaration order.
template <typename E>
QStringList caseTitles()
{
    // The order is that of allCases, so a title's position is also the index that caseIndex
    // returns and that the chosen handlers turn back into a value.
    QStringList titles;
    for (const E value : allCases<E>())
        titles << firstUpper(enumText(value));
    return titles;
}

template <typename E>
int caseIndex(E value)
{
    // The inverse of the allCases lookup in the chosen handlers; a value that is not among the
    // cases gives -1.
    const auto cases = allCases<E>();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i] == value)
            return static_cast<int>(i);
    }
    return -1;
}

// A labelled control at its own size, as a form row.
// Titled controls one under the other, their controls starting at one edge.
QGridLayout* formRows(const std::vector<std::pair<QString, QWidget*>>& rows)
{
    // The grid has no parent yet; its widgets get theirs once the caller adds it to a layout
    // installed on a widget.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const auto& [title, control] = rows[static_cast<std::size_t>(i)];
        auto* label = new QLabel(title);
        label->setBuddy(control);
        grid->addWidget(label, i, 0);
        grid->addWidget(control, i, 1, Qt::AlignLeft);
    }
    // The empty third column takes the spare width, so titles and controls stay together at the
    // left.
    grid->setColumnStretch(2, 1);
    return grid;
}

// As far apart as the blocks of the settings form, which the sections stand among.
constexpr int kSectionSpacing = 18;

} // namespace

AppearanceSettings::AppearanceSettings(AppModel& model, QWidget* parent)
    : AppearanceSettings(model, Debounce::standard(), parent)
{ }

// state_ has to exist before presets_, savedThemes_ and the colours and preview sections, which
// are all handed a reference to it. Members are initialised in the order the header declares them,
// so keep state_ ahead of the widgets there.
AppearanceSettings::AppearanceSettings(AppModel& model, std::unique_ptr<Debounce> debounce, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , state_(std::make_unique<ThemeEditorState>(SettingsBinding::of(model), std::move(debounce)))
    , appearanceSection_(new SettingsBlock(tr("Appearance"),
          tr("Light or Dark applies to the window, tray panel, and widget. Colors cover activity, the accent, "
             "and the average line.")))
    , colorsSection_(new SettingsBlock(tr("Colors"), {}))
    , previewSection_(new SettingsBlock(tr("Preview"), tr("Sample data, not your activity.")))
    , appearancePicker_(new SegmentedPicker(tr("Appearance"), caseTitles<AppearanceMode>()))
    , densityPicker_(new SegmentedPicker(tr("Density"), caseTitles<Density>()))
    , presets_(new PresetGrid(*state_))
    , reset_(new QPushButton(tr("Reset to Vesk Electric")))
    , savedThemes_(new SavedThemesView(*state_))
{
    auto* page = columnLayout(this, kSectionSpacing);

    // 1. Appearance: mode, density, presets and saved themes.
    appearanceSection_->setObjectName(QStringLiteral("appearance"));
    auto& appearance = appearanceSection_->content();
    appearancePicker_->setStretching(false);
    densityPicker_->setStretching(false);
    densityPicker_->setToolTip(tr("Spacing and control size in the window and tray panel"));
    appearance.addLayout(formRows({{tr("Appearance"), appearancePicker_}, {tr("Density"), densityPicker_}}));
    appearance.addWidget(presets_);

    auto* legend = new QHBoxLayout;
    auto* eye = new IconView(Icon::eye, Tone::secondary, 12);
    auto* legendText = new QLabel(tr("Colorblind-safe"));
    legendText->setFont(viewFont(TextStyle::caption));
    setTone(*legendText, Tone::secondary);
    legend->setSpacing(4);
    legend->addWidget(eye);
    legend->addWidget(legendText, 0, Qt::AlignBaseline);
    legend->addStretch(1);
    legend->addWidget(reset_, 0, Qt::AlignBaseline);
    appearance.addLayout(legend);
    appearance.addWidget(savedThemes_);
    page->addWidget(appearanceSection_);

    // 2. Colors: the colour editing rows go into colorsContent(); 3. Preview: the sample previews and the
    // readability advice go into previewContent().
    colorsContent().addWidget(new ColorsSection(*state_, RandomSource::system()));
    previewContent().addWidget(new PreviewSection(*state_));
    page->addWidget(colorsSection_);
    page->addWidget(previewSection_);
    page->addStretch(1);

    // The index is looked up with at(), which throws when it matches no case. model_ is tested
    // first because it is a QPointer, which turns null once the model is destroyed.
    connect(appearancePicker_, &SegmentedPicker::chosen, this, [this](int index) {
        if (model_)
            writeSetting(*model_, [&](DashboardSettings& s) {
                s.appearance = allCases<AppearanceMode>().at(static_cast<std::size_t>(index));
            });
    });
    connect(densityPicker_, &SegmentedPicker::chosen, this, [this](int index) {
        if (model_)
            writeSetting(*model_,
                [&](DashboardSettings& s) { s.density = allCases<Density>().at(static_cast<std::size_t>(index)); });
    });
    connect(reset_, &QPushButton::clicked, this, [this] { state_->apply(ColorTheme::standard()); });
    // The state takes in the new settings before showSettings runs, since showOrigin reads the
    // draft, the origin and the saved themes from the state.
    connect(&model, &AppModel::settingsChanged, this, [this] {
        state_->settingsChanged();
        showSettings();
    });
    connect(state_.get(), &ThemeEditorState::changed, this, &AppearanceSettings::showDraft);
    // The signals report only later changes, so the first values are filled in by hand.
    showSettings();
    showDraft();
}

// state_ is destroyed before the QWidget base deletes the child widgets, so a child's destructor
// must not use the state it was given.
AppearanceSettings::~AppearanceSettings()
{
    // The page goes away: an edit still pausing is written now (unless the model went first).
    state_->hide();
}

bool AppearanceSettings::isDarkScheme() const
{
    return paletteIsDark(palette());
}

QVBoxLayout& AppearanceSettings::colorsContent() const
{
    return colorsSection_->content();
}

QVBoxLayout& AppearanceSettings::previewContent() const
{
    return previewSection_->content();
}

SectionHeader& AppearanceSettings::colorsHeader() const
{
    return *colorsSection_->header();
}

void AppearanceSettings::setColorsDetail(const QString& detail)
{
    colorsHeader().setDetail(detail);
}

void AppearanceSettings::showSettings()
{
    if (!model_)
        return;
    const auto& settings = model_->settings();
    showBlocked(*appearancePicker_, [&](SegmentedPicker& p) { p.setCurrent(caseIndex(settings.appearance)); });
    showBlocked(*densityPicker_, [&](SegmentedPicker& p) { p.setCurrent(caseIndex(settings.density)); });
    // Refreshed here as well as in showDraft, because the saved themes are part of the settings
    // and can change while the draft stays the same.
    savedThemes_->refresh(isDarkScheme());
    showOrigin();
}

void AppearanceSettings::showDraft()
{
    const bool dark = isDarkScheme();
    presets_->refresh(dark);
    savedThemes_->refresh(dark);
    reset_->setEnabled(state_->draft() != ColorTheme::standard());
    showOrigin();
}

void AppearanceSettings::showOrigin()
{
    // The pointer may be null; the label then works from an empty list of saved themes.
    const auto* settings = state_->settings();
    setColorsDetail(
        originLabel(state_->draft(), state_->origin(), settings ? settings->savedThemes : std::vector<SavedTheme> {}));
}

void AppearanceSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    state_->show(isDarkScheme());
}

void AppearanceSettings::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    state_->hide();
}

void AppearanceSettings::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // isDarkScheme is derived from the palette, so a palette change can flip the scheme that the
    // presets and saved themes were last refreshed for.
    if (event->type() == QEvent::PaletteChange)
        showDraft();
}

} // namespace vesk
