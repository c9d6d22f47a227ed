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
// names the content for a screen reader (its buddy) unless the content has a name of its own.
QHBoxLayout* addLabelledRow(QBoxLayout& layout, const QString& label, QWidget* content);

} // namespace vesk
