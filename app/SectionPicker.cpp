/*
 * Builds a row of checkable text buttons of equal width, one per title, and reports a click as the
 * title's index through chosen. The segment to show is set by showSegment, which overrides
 * whatever state a click toggled.
 */
#include "app/SectionPicker.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QToolButton>

#include "app/Appearance.h"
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
        auto* button = new QToolButton(this);
        button->setText(titles[i]);
        button->setAccessibleName(titles[i]);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFont(controlFont(Density::comfortable));
        connect(button, &QToolButton::clicked, this, [this, i] { emit chosen(i); });
        row->addWidget(button);
        segments_.append(button);
    }
    // Segments of one width, like a segmented control's.
    int widest = 0;
    // Measured once all buttons have their text and font, since the widest one decides for all.
    for (const auto* segment : segments_)
        widest = std::max(widest, segment->sizeHint().width() + 2 * fontMetrics().averageCharWidth());
    for (auto* segment : segments_)
        segment->setMinimumWidth(widest);
}

void SectionPickerBase::showSegment(int index)
{
    // An index out of range becomes -1, which equals no i, so no segment is checked. setChecked
    // does not emit clicked, so chosen stays silent here.
    shown_ = index >= 0 && index < segments_.size() ? index : -1;
    for (int i = 0; i < segments_.size(); ++i)
        segments_[i]->setChecked(i == shown_);
}

} // namespace vesk
