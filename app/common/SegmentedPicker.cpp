/*
 * Lays checkable segments side by side and leaves the choice to a QButtonGroup, so the widget
 * holds no copy of it that could drift. The segments' ids are their positions, and the picker
 * itself paints the shared track beneath them.
 */
#include "app/common/SegmentedPicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

#include "app/common/CapsuleSegments.h"

namespace vesk {

SegmentedPicker::SegmentedPicker(const QString& title, const QStringList& segments, QWidget* parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
{
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < segments.size(); ++i) {
        auto* button = new CapsuleSegment(segments[i]);
        button->setAccessibleName(segments[i]);
        button->setAccessibleDescription(title);
        // The id is the index, which lets checkedId(), button() and idClicked speak in indices
        // without a mapping.
        group_->addButton(button, i);
        row->addWidget(button);
    }
    group_->setExclusive(true);
    // idClicked comes only from clicks, also on the segment already chosen; idToggled comes from
    // every change of state. So setCurrent() updates focus and painting without emitting `chosen`.
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedPicker::chosen);
    connect(group_, &QButtonGroup::idToggled, this, [this] {
        // Tab reaches the chosen segment, also when it was chosen from outside; the arrows move between them.
        for (QAbstractButton* button : group_->buttons())
            button->setFocusPolicy(button->isChecked() || current() < 0 ? Qt::StrongFocus : Qt::ClickFocus);
        update();
    });
    setStretching(false);
}

void SegmentedPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCapsuleTrack(painter, *this, group_->buttons(), current());
}

// -1 while no segment is chosen.
int SegmentedPicker::current() const
{
    return group_->checkedId();
}

void SegmentedPicker::setCurrent(int index)
{
    // An index without a segment leaves the choice as it was.
    if (QAbstractButton* button = group_->button(index))
        button->setChecked(true);
}

// The index must be from 0 to count() - 1, since the button is dereferenced unchecked.
QAbstractButton& SegmentedPicker::segment(int index) const
{
    return *group_->button(index);
}

int SegmentedPicker::count() const
{
    return static_cast<int>(group_->buttons().size());
}

void SegmentedPicker::setStretching(bool stretching)
{
    for (QAbstractButton* button : group_->buttons())
        button->setSizePolicy(stretching ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizePolicy(stretching ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace vesk
