#pragma once

#include <QList>

class QFont;
class QLayout;
class QWidget;

namespace vesk {

// Where a text in the font sits in a box of `boxHeight` that centres a line of it: the baseline's distance from
// the box's top.
int centredBaseline(const QFont& font, int boxHeight);

// How far a text in the font goes down from a row's top so that its first line's middle meets the middle of a
// control `controlHeight` tall at that top: beside a symbol, which has no baseline of its own, the row then stands
// on the text's first baseline however many lines follow. None when the line is the taller.
int firstLineDrop(const QFont& font, int controlHeight);

// Moves top-aligned columns of a row down so that their first text baselines, given as distances from each
// column's top, meet the lowest of them.
void alignFirstBaselines(const QList<QLayout*>& columns, const QList<int>& baselines);

} // namespace vesk
