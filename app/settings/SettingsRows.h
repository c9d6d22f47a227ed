#pragma once

#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace vesk {

class WrappingLabel;

// The pieces the settings blocks are made of.

// A note under or beside a control: the caption font in the secondary style, wrapping onto as many lines as it
// needs; shown as plain text.
WrappingLabel* makeNote(const QString& text, QWidget* parent = nullptr);

// A row of the form: the label at the leading edge, the content at the trailing edge, added to `layout`. The label
// names a control for a screen reader (its buddy) unless the control has a name of its own; a text value keeps
// its own text.
QHBoxLayout* addLabelledRow(QBoxLayout& layout, const QString& label, QWidget* content);

} // namespace vesk
