#include "app/settings/SettingsRows.h"

#include <QBoxLayout>
#include <QLabel>

#include "app/common/Baselines.h"

namespace vesk {

QHBoxLayout* addLabelledRow(QBoxLayout& layout, const QString& label, QWidget* content)
{
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(label);
    title->setTextFormat(Qt::PlainText);
    title->setBuddy(content);
    // A text value reads as itself; a control is named by its row.
    if (content->accessibleName().isEmpty() && qobject_cast<QLabel*>(content) == nullptr)
        content->setAccessibleName(label);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(content);
    layout.addLayout(row);
    return row;
}

QHBoxLayout* noteBesideControl(QLabel* note, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->addWidget(note, 1, Qt::AlignTop);
    row->addWidget(control, 0, Qt::AlignTop);
    QMargins margins = note->contentsMargins();
    margins.setTop(firstLineDrop(note->font(), control->sizeHint().height()));
    note->setContentsMargins(margins);
    return row;
}

} // namespace vesk
