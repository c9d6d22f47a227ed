/*
 * Builds the pull-request rows and ties them to the model in one loop. A user's action ends in a
 * write to the model or its notifier, the change signals of both call showModel(), and that sets
 * the rows from the model again, so the widgets hold no state that counts. Changes to the goal's
 * fields go through writeGoal(), which starts from the goal on show, while the quota's switch
 * moves the goal between the settings and the parked place.
 */
#include "app/settings/PullRequestSection.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

#include "app/common/BoxLayouts.h"
#include "app/common/SettingWrite.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/model/AppModel.h"
#include "app/settings/DailyTargetField.h"
#include "app/settings/RepositoryPicker.h"
#include "app/settings/SettingsRows.h"
#include "model/RepositoryFilter.h"

namespace vesk {

namespace {

constexpr int kTargetSpacing = 6;

// Up and down arrows without a text of their own: the target field beside it shows the number.
class Stepper final : public QSpinBox {
public:
    Stepper()
    {
        lineEdit()->hide();
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Tab and clicks give it the focus, but turning the wheel over it does not, as it would by
        // default.
        setFocusPolicy(Qt::StrongFocus);
    }

    // Takes the width from the style's up button plus the frame on both sides, so no room is kept
    // for the hidden number: a button 16 wide with a frame of 2 gives 20. The height stays the
    // usual one of a spin box.
    QSize sizeHint() const override
    {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
        const int frame = style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, &option, this);
        return {up.width() + 2 * frame, QSpinBox::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

PullRequestSection::PullRequestSection(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);

    repositories_ = new RepositoryPicker;
    addLabelledRow(*rows, tr("Repositories"), repositories_);
    // The picker does not take over the choice by itself; it shows it once the settings change
    // comes back through showModel().
    connect(repositories_, &RepositoryPicker::selectionChosen, this, [this](const std::vector<std::string>& chosen) {
        writeSetting(model_, [&](DashboardSettings& settings) { settings.repositories = chosen; });
    });

    quota_ = new QCheckBox(tr("Daily PR quota"));
    connect(quota_, &QCheckBox::clicked, this, &PullRequestSection::setQuotaOn);
    rows->addWidget(quota_);

    quotaGroup_ = new QWidget;
    auto* group = new QVBoxLayout(quotaGroup_);
    group->setContentsMargins(0, 0, 0, 0);
    counts_ = new QComboBox;
    counts_->addItem(fromUtf8(vesk::unit(Metric::prsMerged)), static_cast<int>(Metric::prsMerged));
    counts_->addItem(fromUtf8(vesk::unit(Metric::prsOpened)), static_cast<int>(Metric::prsOpened));
    connect(counts_, &QComboBox::activated, this, [this](int index) {
        const auto metric = static_cast<Metric>(counts_->itemData(index).toInt());
        writeGoal([metric](Goal& goal) { goal.metric = metric; });
    });
    addLabelledRow(*group, tr("Counts"), counts_);

    auto* targetRow = new QWidget;
    auto* targetLayout = rowLayout(targetRow, kTargetSpacing);
    target_ = new DailyTargetField;
    connect(target_, &DailyTargetField::valueTyped, this, &PullRequestSection::writeTarget);
    stepper_ = new Stepper;
    stepper_->setAccessibleName(tr("Daily target"));
    // A spin box starts at 0, and setRange() may move that value into the range with a
    // valueChanged signal, so the range is set before the connection: building the row must not
    // write a target.
    stepper_->setRange(static_cast<int>(Goal::minimumTarget), static_cast<int>(Goal::maximumTarget));
    connect(stepper_, &QSpinBox::valueChanged, this, [this](int value) { writeTarget(value); });
    unit_ = new QLabel;
    unit_->setTextFormat(Qt::PlainText);
    setTone(*unit_, Tone::secondary);
    targetLayout->addWidget(target_);
    targetLayout->addWidget(stepper_);
    targetLayout->addWidget(unit_);
    targetRow->setAccessibleName(tr("Daily target"));
    addLabelledRow(*group, tr("Daily target"), targetRow);

    notify_ = new QCheckBox(tr("Notify when reached"));
    connect(notify_, &QCheckBox::clicked, this, [this](bool on) { model_.quotaNotifier().setOn(on); });
    group->addWidget(notify_);

    blockedRow_ = new QWidget;
    auto* blocked = new QHBoxLayout(blockedRow_);
    blocked->setContentsMargins(0, 0, 0, 0);
    const QString off = tr("Notifications for Veskograph are off: no notification service answers on this desktop.");
    blockedNote_ = makeNote(off);
    blocked->addWidget(blockedNote_, 1);
    openNotifications_ = new QPushButton(tr("Open Notifications"));
    // Nothing to open says so beside the button, which stays where it is: hiding it would throw the focus away.
    connect(openNotifications_, &QPushButton::clicked, this, [this, off] {
        // The text is built from the base sentence on each click, so two failures in a row still
        // show the addition once and a later success removes it.
        const bool opened = model_.quotaNotifier().openNotificationSettings();
        const QString none = tr("No notification settings program was found.");
        blockedNote_->setText(opened ? off : off + QLatin1Char(' ') + none);
        openNotifications_->setAccessibleDescription(opened ? QString() : none);
    });
    blocked->addWidget(openNotifications_, 0, Qt::AlignVCenter);
    group->addWidget(blockedRow_);
    rows->addWidget(quotaGroup_);

    connect(&model_, &AppModel::settingsChanged, this, &PullRequestSection::showModel);
    connect(&model_, &AppModel::parkedGoalChanged, this, &PullRequestSection::showModel);
    connect(&model_, &AppModel::recordsChanged, this, &PullRequestSection::showModel);
    connect(&model_, &AppModel::tokensChanged, this, &PullRequestSection::showModel);
    connect(&model_.quotaNotifier(), &QuotaNotifier::isOnChanged, this, &PullRequestSection::showModel);
    connect(&model_.quotaNotifier(), &QuotaNotifier::isBlockedChanged, this, &PullRequestSection::showModel);
    // Comes last, since it needs the widgets made above.
    showModel();
}

QString PullRequestSection::headerDetail(const AppModel& model)
{
    return model.tokens().empty() ? tr("Needs a token above.") : QString();
}

Goal PullRequestSection::displayedGoal() const
{
    return model_.settings().goal.value_or(model_.parkedGoal());
}

// Parking comes before the reset, because afterwards the settings no longer hold the goal and the
// rows fall back to the parked one. A goal with target 5 is thus parked as 5, shown greyed out as
// 5 and written back as 5 when the quota is switched on again. Switching off without a goal leaves
// the parked one alone.
void PullRequestSection::setQuotaOn(bool on)
{
    if (on) {
        const Goal parked = model_.parkedGoal();
        writeSetting(model_, [&](DashboardSettings& settings) { settings.goal = parked; });
        return;
    }
    if (const auto goal = model_.settings().goal)
        model_.setParkedGoal(*goal);
    writeSetting(model_, [](DashboardSettings& settings) { settings.goal.reset(); });
}

// Starting from the goal on show keeps the other fields: choosing another metric at target 5
// writes that metric with target 5. As it fills settings.goal in any case, a call while the quota
// is off would switch it on.
template <typename Change>
void PullRequestSection::writeGoal(Change change)
{
    Goal goal = displayedGoal();
    change(goal);
    writeSetting(model_, [&](DashboardSettings& settings) { settings.goal = goal; });
}

// Typed numbers and the stepper both end here. A number beyond either limit is written as that
// limit, so what is written stays in the range the stepper was given.
void PullRequestSection::writeTarget(std::int64_t target)
{
    const std::int64_t clamped = std::clamp(target, Goal::minimumTarget, Goal::maximumTarget);
    writeGoal([clamped](Goal& goal) { goal.target = clamped; });
}

void PullRequestSection::showModel()
{
    setEnabled(!model_.tokens().empty());
    const DashboardSettings& settings = model_.settings();
    repositories_->setState(settings.repositories, RepositoryFilter::choices(model_.records(), settings.repositories));
    const Goal goal = displayedGoal();
    showBlocked(*quota_, [&](QCheckBox& box) { box.setChecked(settings.goal.has_value()); });
    quotaGroup_->setEnabled(settings.goal.has_value());
    // findData() gives -1 for a metric without an item, which leaves the box with no choice shown.
    showBlocked(*counts_, [&](QComboBox& box) { box.setCurrentIndex(box.findData(static_cast<int>(goal.metric))); });
    target_->setValue(goal.target);
    // setValue() emits valueChanged, unlike the clicked and activated signals used by the other
    // boxes, so without the block a change of the shown target would be written as a goal.
    showBlocked(*stepper_, [&](QSpinBox& box) { box.setValue(static_cast<int>(goal.target)); });
    unit_->setText(fromUtf8(vesk::unit(goal.metric)));
    const QuotaNotifier& notifier = model_.quotaNotifier();
    showBlocked(*notify_, [&](QCheckBox& box) { box.setChecked(notifier.isOn()); });
    blockedRow_->setVisible(notifier.isOn() && notifier.isBlocked());
}

} // namespace vesk
