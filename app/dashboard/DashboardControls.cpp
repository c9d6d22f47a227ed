/*
 * Builds the dashboard's control rows and carries choices between them and the settings in the
 * model. A user's choice arrives as an index or as item data and goes out through one write
 * method, as a small change to a settings object. In the other direction, refresh shows given
 * settings in the controls and decides which are enabled. The controls hold no settings of their
 * own, so refresh has to be called for a change made elsewhere to show.
 */
#include "app/dashboard/DashboardControls.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/common/ConfigurationMenu.h"
#include "app/common/SegmentedPicker.h"
#include "app/common/SettingWrite.h"
#include "app/common/SymbolButton.h"
#include "app/common/TextLabels.h"
#include "app/model/AppModel.h"
#include "text/EnumText.h"

namespace vesk {

namespace {

QStringList metricTitles()
{
    QStringList titles;
    // The order of the titles is the order of allCases, and a segment's index is used later to
    // look up the metric there. Since refresh turns the enum value straight into an index, the
    // values must count from 0 in that same order.
    for (const Metric metric : allCases<Metric>())
        titles << fromUtf8(title(metric));
    return titles;
}

QStringList styleTitles()
{
    QStringList titles;
    for (const ChartStyle style : allCases<ChartStyle>())
        titles << QString::fromStdString(title(style));
    return titles;
}

// A pop-up picker with its title shown before it.
// A pop-up's title, in its pop-up's font, so that it shrinks with the controls in compact density.
class PickerTitle final : public QLabel {
public:
    PickerTitle(const QString& title, QWidget& picker)
        : QLabel(title)
    {
        setBuddy(&picker);
        follow(picker);
        // The label watches the picker for font changes; the call before it takes over the font
        // the picker has already.
        picker.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            follow(*static_cast<QWidget*>(watched));
        // The event is only observed, so the picker still handles its own font change.
        return QLabel::eventFilter(watched, event);
    }

private:
    void follow(const QWidget& picker)
    {
        // The pop-up's font comes from its class; set here, every property of it is the label's own.
        QFont font = picker.font();
        font.setResolveMask(QFont::AllPropertiesResolved);
        setFont(font);
    }
};

QComboBox* titledPicker(QHBoxLayout& row, const QString& title)
{
    auto* picker = new QComboBox;
    auto* label = new PickerTitle(title, *picker);
    picker->setAccessibleName(title);
    // The picker's width follows its contents, so it need not be fixed for translated titles.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row.addWidget(label);
    row.addWidget(picker);
    return picker;
}

// The item holding `value`; -1 (no item shown) for a stored value the picker does not list.
int indexOf(const QComboBox& picker, std::int64_t value)
{
    // The value is wrapped as qlonglong, the same type the items were given, so the lookup
    // compares like with like.
    return picker.findData(QVariant::fromValue<qlonglong>(value));
}

} // namespace

DashboardControls::DashboardControls(AppModel& model, std::function<void()> openColors, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(0, 0, 0, 0);

    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    metric_ = new SegmentedPicker(tr("Metric"), metricTitles());
    metric_->setStretching(true);
    connect(metric_, &SegmentedPicker::chosen, this, [this](int index) {
        // The index is captured by value, because the change is handed on and must not depend on
        // this slot's local variables.
        write([index](DashboardSettings& s) { s.metric = allCases<Metric>()[static_cast<std::size_t>(index)]; });
    });
    first->addWidget(metric_, 1);
    configurationSlot_ = new QWidget;
    configurationSlot_->setObjectName(QStringLiteral("configurationMenuSlot"));
    auto* slot = new QHBoxLayout(configurationSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    configurationSlot_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The saved configurations, managed here: at its own size beside the metric, usable while the gate stands.
    configurationMenu_ = new ConfigurationMenu(model_, true);
    slot->addWidget(configurationMenu_);
    first->addWidget(configurationSlot_, 0, Qt::AlignVCenter);
    rows_->addLayout(first);

    // A widget rather than a bare layout, so that refresh can disable the whole row with one call.
    secondRow_ = new QWidget;
    auto* second = new QHBoxLayout(secondRow_);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(16);
    style_ = new SegmentedPicker(tr("View"), styleTitles());
    connect(style_, &SegmentedPicker::chosen, this, [this](int index) {
        write(
            [index](DashboardSettings& s) { s.chartStyle = allCases<ChartStyle>()[static_cast<std::size_t>(index)]; });
    });
    second->addWidget(style_);
    second->addStretch(1);

    range_ = titledPicker(*second, tr("Range"));
    // Each item carries its number of days as data. The slot reads that back, so neither the
    // translated label nor the item's position matters to what is stored.
    for (const std::int64_t days : DashboardSettings::ranges)
        range_->addItem(tr("%1 days").arg(days), QVariant::fromValue<qlonglong>(days));
    // activated is sent for a user's choice only, not when refresh sets the index, so showing
    // settings does not write them back.
    connect(range_, &QComboBox::activated, this, [this](int index) {
        const auto days = range_->itemData(index).toLongLong();
        write([days](DashboardSettings& s) { s.rangeDays = days; });
    });

    average_ = titledPicker(*second, tr("Average"));
    // Off is stored as a window of 0 and is found again by that value like the other items.
    average_->addItem(tr("Off"), QVariant::fromValue<qlonglong>(0));
    average_->addItem(tr("7-day"), QVariant::fromValue<qlonglong>(7));
    average_->addItem(tr("30-day"), QVariant::fromValue<qlonglong>(30));
    connect(average_, &QComboBox::activated, this, [this](int index) {
        const auto window = average_->itemData(index).toLongLong();
        write([window](DashboardSettings& s) { s.averageWindow = window; });
    });

    colors_ = new SymbolButton(Icon::palette, Tone::primary, 16);
    colors_->setToolTip(tr("Change colors and appearance in Settings"));
    colors_->setAccessibleName(tr("Colors"));
    colors_->setText(tr("Colors"));
    colors_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The callback is moved into the slot, which lives as long as the connection; an empty one
    // makes the click do nothing.
    connect(colors_, &QToolButton::clicked, this, [open = std::move(openColors)] {
        if (open)
            open();
    });
    second->addWidget(colors_);
    rows_->addWidget(secondRow_);
}

// The template is defined in this source file, so calls to it have to be made from here too.
template <typename Change>
void DashboardControls::write(Change change)
{
    writeSetting(model_, std::move(change));
}

void DashboardControls::refresh(const DashboardSettings& settings, bool tokenGate, int rowSpacing)
{
    rows_->setSpacing(rowSpacing);
    showBlocked(*metric_, [&](SegmentedPicker& picker) { picker.setCurrent(static_cast<int>(settings.metric)); });
    showBlocked(*style_, [&](SegmentedPicker& picker) { picker.setCurrent(static_cast<int>(settings.chartStyle)); });
    showBlocked(*range_, [&](QComboBox& picker) { picker.setCurrentIndex(indexOf(picker, settings.rangeDays)); });
    showBlocked(*average_, [&](QComboBox& picker) { picker.setCurrentIndex(indexOf(picker, settings.averageWindow)); });
    // The grid shows no average, so its picker is disabled with a tooltip that says why. The
    // chosen window stays selected and applies again when the style changes back.
    const bool grid = settings.chartStyle == ChartStyle::grid;
    average_->setEnabled(!grid);
    average_->setToolTip(grid ? tr("Averages show in columns and line.") : QString());
    // Qt remembers a child's own disabled state apart from its parent's. When the gate goes, the
    // row comes back but the average picker stays disabled if the style is still the grid; the
    // order of these calls does not matter.
    secondRow_->setEnabled(!tokenGate);
}

} // namespace vesk
