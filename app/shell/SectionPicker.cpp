/*
 * Lays out one button per title and paints the track behind them. A click only emits chosen with
 * that button's index. The highlight moves when showSegment stores the index in shown_, which
 * paintEvent then reads.
 */
#include "app/shell/SectionPicker.h"

#include <algorithm>

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include "app/common/CapsuleSegments.h"
#include "app/shell/Appearance.h"
#include "model/Density.h"

namespace vesk {

SectionPickerBase::SectionPickerBase(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(tr("Section"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new CapsuleSegment(titles[i], this);
        button->setAccessibleName(titles[i]);
        button->setFont(controlFont(Density::comfortable));
        connect(button, &QToolButton::clicked, this, [this, i] { emit chosen(i); });
        row->addWidget(button);
        segments_.append(button);
    }
    // Segments of one width, like a segmented control's.
    int widest = 0;
    // Measured only after every button has its font, since the size hint depends on it.
    for (const auto* segment : segments_)
        widest = std::max(widest, segment->sizeHint().width());
    for (auto* segment : segments_)
        segment->setFixedWidth(widest);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SectionPickerBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCapsuleTrack(painter, *this, segments_, shown_);
}

void SectionPickerBase::showSegment(int index)
{
    // Any index outside the list becomes -1: with three segments, 3 shows none.
    shown_ = index >= 0 && index < segments_.size() ? index : -1;
    // Runs even for an unchanged index, because a click on a checkable button has already toggled
    // it.
    for (int i = 0; i < segments_.size(); ++i)
        segments_[i]->setChecked(i == shown_);
    update();
}

} // namespace vesk
