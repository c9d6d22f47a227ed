#pragma once

#include <QString>

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace vesk {

// The pieces the settings blocks are made of (their notes: `makeNote` in app/common/TextLabels.h).

// A row of the form: the label at the leading edge, the content at the trailing edge, added to `layout`. The label
// names a control for a screen reader (its buddy) unless the control has a name of its own; a text value keeps
// its own text.
QHBoxLayout* addLabelledRow(QBoxLayout& layout, const QString& label, QWidget* content);

// A note with a small control beside its first line (an info button): both at the row's top, the note taking the
// room the control leaves, and dropped so that its first line stands centred on the control however many lines
// follow.
QHBoxLayout* noteBesideControl(QLabel* note, QWidget* control);

// A note beside a push button: both at the row's top, the note taking the room the button leaves, and the note's
// first baseline on the button's text baseline however many lines follow (kept there when the density changes
// the button's font).
QHBoxLayout* noteBesideButton(QLabel* note, QAbstractButton* button);

} // namespace vesk
