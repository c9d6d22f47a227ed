#pragma once

#include <QList>

class QFont;
class QLayout;
class QWidget;

namespace vesk {

// Where a text in the font sits in a box of `boxHeight` that centres a line of it: the baseline's distance from
// the box's top.
int centredBaseline(const QFont& font, int boxHeight);

// Moves top-aligned columns of a row down so that their first text baselines, given as distances from each
// column's top, meet the lowest of them.
void alignFirstBaselines(const QList<QLayout*>& columns, const QList<int>& baselines);

} // namespace vesk
