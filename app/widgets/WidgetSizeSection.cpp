/*
 * Builds the controls for one widget size and keeps them in step with the model. The constructor
 * adds the rows from top to bottom, leaving out those the size has no use for. A user's choice
 * goes through write() into this size's panel settings, and the model's signals bring the stored
 * state back through refresh(), which sets the controls and decides which notes and rows are
 * visible. The preview is fed separately, straight from the model's snapshot.
 */
#include "app/widgets/WidgetSizeSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/common/BoxLayouts.h"
#include "app/common/GlassLooks.h"
#include "app/common/SegmentedPicker.h"
#include "app/common/SettingWrite.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/model/AppModel.h"
#include "app/settings/SectionHeader.h"
#include "app/widgets/WidgetPreview.h"
#include "settings/WidgetSettings.h"
#include "text/EnumText.h"

namespace vesk {

namespace {

constexpr qreal kCardRadius = 10;
constexpr int kCardInset = 12;
constexpr int kRowSpacing = 8;
constexpr int kPreviewPadding = 6;

// The header of a size: its title and what it shows.
std::pair<QString, QString> sizeHeader(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small:
        return {WidgetSizeSection::tr("Small widget"), WidgetSizeSection::tr("Headline and last sync time.")};
    case WidgetSize::medium:
        return {
            WidgetSizeSection::tr("Medium widget"), WidgetSizeSection::tr("Headline and the last 7 days as tiles.")};
    case WidgetSize::large:
        break;
    }
    return {WidgetSizeSection::tr("Large widget"),
        WidgetSizeSection::tr("Headline and a calendar grid, columns, or line.")};
}

QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A pop-up picker over the cases of an enumeration, each item holding its case's index.
template <typename E, typename Title>
QComboBox* casePicker(Title title)
{
    auto* picker = new QComboBox;
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Items follow the order of allCases. refresh() selects an item by the enumerator's own
    // number, while caseAt() goes from index to case through allCases, so each enumerator's value
    // must equal its position there. If a case numbered 2 stood at position 1, picking it would
    // store it correctly but refresh() would then select a different item.
    for (const E value : allCases<E>())
        picker->addItem(title(value), static_cast<int>(value));
    return picker;
}

// The inverse of casePicker(): the index is used unchecked, so it must be a position within
// allCases.
template <typename E>
E caseAt(int index)
{
    return allCases<E>()[static_cast<std::size_t>(index)];
}

} // namespace

// Hands back two things: the card as the result and its row layout through `rows`, which must not
// be null. The card has no parent yet; the layout it is added to takes care of that.
GlassCard* formCard(QVBoxLayout** rows)
{
    auto* card = new GlassCard(kCardRadius);
    *rows = new QVBoxLayout(card);
    (*rows)->setContentsMargins(kCardInset, kCardInset, kCardInset, kCardInset);
    (*rows)->setSpacing(kRowSpacing);
    return card;
}

WidgetSizeSection::WidgetSizeSection(AppModel& model, WidgetSize size, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , size_(size)
{
    // Rows appear in the order they are added below, so moving a block moves it on screen.
    auto* column = columnLayout(this, 6);

    const auto [heading, detail] = sizeHeader(size);
    parts_.header = new SectionHeader(heading, detail);
    column->addWidget(parts_.header);

    // Sets rows_, which the preview row, addRow() and addNote() all add to; it has to come before
    // them.
    column->addWidget(formCard(&rows_));

    parts_.preview = new WidgetPreview(size, model.clock());
    auto* previewRow = new QHBoxLayout;
    previewRow->setContentsMargins(0, kPreviewPadding, 0, kPreviewPadding);
    previewRow->addWidget(parts_.preview, 0, Qt::AlignCenter);
    rows_->addLayout(previewRow);

    parts_.headline = casePicker<WidgetHeadline>([](WidgetHeadline h) { return fromUtf8(title(h)); });
    addRow(tr("Headline"), parts_.headline);
    // activated comes only from a user's choice, not from setCurrentIndex(), and also when the
    // same item is picked again.
    connect(parts_.headline, &QComboBox::activated, this,
        [this](int index) { write([index](WidgetPanelSettings& p) { p.headline = caseAt<WidgetHeadline>(index); }); });
    // Left empty here: refresh() fills in the text when the note is needed.
    parts_.quotaNote = addNote({});

    parts_.metric = casePicker<Metric>([](Metric m) { return fromUtf8(title(m)); });
    addRow(size == WidgetSize::small ? tr("Count") : tr("Metric"), parts_.metric, &parts_.metricLabel);
    connect(parts_.metric, &QComboBox::activated, this,
        [this](int index) { write([index](WidgetPanelSettings& p) { p.metric = caseAt<Metric>(index); }); });
    if (size == WidgetSize::small)
        parts_.countNote = addNote(tr("Used when the headline is today's count."));
    parts_.tokenNote = addNote({});
    setTone(*parts_.tokenNote, Tone::orange);

    // The view picker, the window picker and windowRow_ are created together, and the block below
    // adds fixedWindowRow_ for this size too. refresh() tests only parts_.view before using all
    // four.
    if (size == WidgetSize::large) {
        QStringList styles;
        for (const ChartStyle style : allCases<ChartStyle>())
            styles << QString::fromStdString(title(style));
        parts_.view = new SegmentedPicker(tr("View"), styles);
        addRow(tr("View"), parts_.view);
        connect(parts_.view, &SegmentedPicker::chosen, this, [this](int index) {
            write([index](WidgetPanelSettings& p) { p.chartStyle = caseAt<ChartStyle>(index); });
        });
        parts_.window = new QComboBox;
        parts_.window->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The day count travels as item data because the index says nothing about it. It is stored
        // as qlonglong, the type refresh() searches with and the handler below reads back.
        for (const std::int64_t days : WidgetSettings::windows)
            parts_.window->addItem(tr("Last %1 days").arg(days), QVariant::fromValue<qlonglong>(days));
        windowRow_ = addRow(tr("Window"), parts_.window);
        connect(parts_.window, &QComboBox::activated, this, [this](int index) {
            const auto days = parts_.window->itemData(index).toLongLong();
            write([days](WidgetPanelSettings& p) { p.windowDays = days; });
        });
    }
    // Medium has this row permanently. Large has it beside the window picker's row, both labelled
    // "Window", and refresh() shows one of the two.
    if (size != WidgetSize::small) {
        parts_.fixedWindow
            = plainLabel(size == WidgetSize::medium ? tr("Last %1 days").arg(WidgetSettings::stripDays)
                                                    : tr("Last %1 weeks").arg(WidgetSettings::calendarWeeks));
        setTone(*parts_.fixedWindow, Tone::secondary);
        fixedWindowRow_ = addRow(tr("Window"), parts_.fixedWindow);
    }

    // The braced list needs signals of one and the same type; a signal with other arguments needs
    // its own connect. All four matter to refresh(): settings set the controls, and the snapshot
    // and token state decide the notes.
    for (const auto signal : {&AppModel::settingsChanged, &AppModel::snapshotChanged, &AppModel::tokensChanged,
             &AppModel::lastReportChanged})
        connect(&model_, signal, this, &WidgetSizeSection::refresh);
    connect(&model_, &AppModel::snapshotChanged, this, [this] { parts_.preview->setSnapshot(model_.snapshot()); });
    // Signals report only later changes, so the present state is brought in by hand once every
    // part exists.
    parts_.preview->setSnapshot(model_.snapshot());
    refresh();
}

QWidget* WidgetSizeSection::addRow(const QString& label, QWidget* control, QLabel** labelOut)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* title = plainLabel(label);
    title->setBuddy(control);
    control->setAccessibleName(label);
    line->addWidget(title);
    line->addStretch(1);
    line->addWidget(control);
    rows_->addWidget(row);
    if (labelOut != nullptr)
        *labelOut = title;
    return row;
}

QLabel* WidgetSizeSection::addNote(const QString& text)
{
    auto* note = makeNote(text);
    rows_->addWidget(note);
    return note;
}

// Narrows a change of one panel to the whole settings: choosing index 1 for the metric of the
// medium size sets s.widgets[medium].metric to caseAt<Metric>(1) and leaves the other sizes alone.
// `change` is captured by reference, so the lambda must not be kept beyond this call.
template <typename Change>
void WidgetSizeSection::write(Change change)
{
    writeSetting(model_, [size = size_, &change](DashboardSettings& s) { change(s.widgets[size]); });
}

void WidgetSizeSection::refresh()
{
    const WidgetPanelSettings& panel = model_.settings().widgets[size_];
    showBlocked(*parts_.headline, [&](QComboBox& c) { c.setCurrentIndex(static_cast<int>(panel.headline)); });
    showBlocked(*parts_.metric, [&](QComboBox& c) { c.setCurrentIndex(static_cast<int>(panel.metric)); });
    // The snapshot decides whether there is a quota to show, not the setting; the setting only
    // helps to choose the wording below.
    const bool noQuota = panel.headline == WidgetHeadline::quota && !model_.snapshot().quota;
    if (noQuota) {
        // A quota that is on counts nothing without a token: saying "none is on" would send the user to a switch
        // that is already on.
        parts_.quotaNote->setText(model_.settings().goal && !model_.tokenUsable()
                ? tr("The daily PR quota counts pull requests and needs a GitHub token, so this shows today's count. "
                     "Add one in Settings.")
                : tr("No daily PR quota is on, so this shows today's count. Turn one on in Settings."));
    }
    parts_.quotaNote->setVisible(noQuota);
    // Contributions are the one metric that never raises this note, with or without a token.
    const bool tokenNeeded = panel.metric != Metric::contributions && !model_.tokenUsable();
    if (tokenNeeded)
        parts_.tokenNote->setText(tr("%1 needs a GitHub token.").arg(fromUtf8(title(panel.metric))));
    parts_.tokenNote->setVisible(tokenNeeded);
    // Null for small and medium, which have nothing further to update; medium's fixed window row
    // simply stays visible.
    if (parts_.view != nullptr) {
        showBlocked(*parts_.view, [&](SegmentedPicker& p) { p.setCurrent(static_cast<int>(panel.chartStyle)); });
        // A stored window the picker does not offer shows no item.
        showBlocked(*parts_.window,
            [&](QComboBox& c) { c.setCurrentIndex(c.findData(QVariant::fromValue<qlonglong>(panel.windowDays))); });
        // The grid covers a fixed number of weeks, so the stored day count applies only to the
        // other styles. Switching to the grid hides the picker but keeps its value for the way
        // back.
        const bool grid = panel.chartStyle == ChartStyle::grid;
        fixedWindowRow_->setVisible(grid);
        windowRow_->setVisible(!grid);
    }
}

} // namespace vesk
