#pragma once

#include <vector>

class QWidget;

namespace vesk {

// Makes Tab walk the blocks in the order given: each block's own stops (itself, or the widgets inside it that
// take Tab) in their present order, one block after the other. Screens call it again after they add widgets, since
// a new widget joins the end of its window's chain.
void chainTabOrder(const std::vector<QWidget*>& blocks);

} // namespace vesk
