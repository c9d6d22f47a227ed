#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

class QFont;
class QWidget;

namespace vesk {

// Layout pieces the screens build their blocks from.

// A plain text in the font; one that wraps (a WrappingLabel) takes every line it needs at its width.
QLabel* plainTextLabel(const QFont& font, bool wraps = false);
// A column or a row laid into `owner`, without margins, with the spacing between its items.
QVBoxLayout* columnLayout(QWidget* owner, int spacing);
QHBoxLayout* rowLayout(QWidget* owner, int spacing);

} // namespace vesk
