/*
 * Stacks its children vertically and works out each one's height from the width and the fill
 * height. measure() does the calculation, measured() keeps its result for one width, and the size
 * queries and setGeometry() all draw on that, so the height asked for and the places given agree.
 * Whatever changes the children or the fill height must call invalidate(), or the old measures
 * stay in use.
 */
#include "app/dashboard/FillingStack.h"

#include <algorithm>

#include <QWidget>

namespace vesk {

FillingStack::FillingStack(QWidget* parent)
    : QLayout(parent)
{
    setSpacing(0);
}

FillingStack::~FillingStack()
{
    // The layout owns its items only; deleting a widget item leaves the widget to its parent.
    for (auto& child : children_)
        delete child.item;
}

void FillingStack::addWidget(QWidget* widget, std::optional<int> fillsHeight)
{
    // Makes the widget a child of the widget this layout manages, which a custom layout has to do
    // itself.
    addChildWidget(widget);
    children_.push_back({new QWidgetItem(widget), fillsHeight});
    invalidate();
}

void FillingStack::setFillHeight(int height)
{
    if (height_ == height)
        return;
    height_ = height;
    invalidate();
}

void FillingStack::addItem(QLayoutItem* item)
{
    // Items that arrive by this general route are ordinary children and do not fill.
    children_.push_back({item, std::nullopt});
    invalidate();
}

int FillingStack::count() const
{
    return static_cast<int>(children_.size());
}

QLayoutItem* FillingStack::itemAt(int index) const
{
    return index >= 0 && index < count() ? children_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* FillingStack::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = children_[static_cast<std::size_t>(index)].item;
    children_.erase(children_.begin() + index);
    invalidate();
    return item;
}

Qt::Orientations FillingStack::expandingDirections() const
{
    return Qt::Horizontal;
}

int FillingStack::gap() const
{
    // A negative spacing counts as none, so that children never overlap.
    return std::max(spacing(), 0);
}

FillingStack::Measured FillingStack::measure(int innerWidth) const
{
    const int width = std::max(innerWidth, 0);
    std::vector<const Child*> shown;
    for (const auto& child : children_) {
        if (!child.item->isEmpty())
            shown.push_back(&child);
    }
    Measured measured;
    measured.heights.assign(shown.size(), 0);
    const int gaps = shown.empty() ? 0 : gap() * static_cast<int>(shown.size() - 1);
    // First pass: the ordinary children at their ideal heights for the width.
    int fixed = gaps;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QLayoutItem& item = *shown[i]->item;
        if (shown[i]->fillsHeight)
            continue;
        measured.heights[i] = item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
        fixed += measured.heights[i];
    }
    // Second pass: every filling child is offered the larger of its minimum and what is left.
    const int remaining = height_ - fixed;
    // For a fill height of 584, gaps of 20, ordinary children of 60, 40 and 30 and a filling one
    // of at least 220: gaps 60, fixed 190, remaining 394, so the filling child gets 394 and the
    // total is 584. With a fill height of 300 only 110 remain, the child gets its 220 and the
    // total grows to 410. The child's own size limits may change its share.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& fills = shown[i]->fillsHeight;
        if (!fills)
            continue;
        const QLayoutItem& item = *shown[i]->item;
        int answer = std::clamp(std::max(*fills, remaining), item.minimumSize().height(), item.maximumSize().height());
        if (item.hasHeightForWidth())
            answer = std::min(answer, item.heightForWidth(width));
        measured.heights[i] = answer;
    }
    measured.total = gaps;
    for (const int height : measured.heights)
        measured.total += height;
    return measured;
}

const FillingStack::Measured& FillingStack::measured(int innerWidth) const
{
    // One width is kept at a time. A call with another width replaces the value, and with it what
    // an earlier returned reference points to.
    if (!measured_ || measured_->first != innerWidth)
        measured_.emplace(innerWidth, measure(innerWidth));
    return measured_->second;
}

int FillingStack::widestCached(std::optional<int>& kept, QSize (QLayoutItem::*size)() const) const
{
    if (!kept)
        kept = widest(size);
    return *kept;
}

void FillingStack::invalidate()
{
    // Every kept measure is dropped before the base class asks for a new layout; a further cached
    // value would need its reset here too.
    measured_.reset();
    widestHint_.reset();
    widestMinimum_.reset();
    QLayout::invalidate();
}

std::vector<int> FillingStack::childHeights(int width) const
{
    const QMargins margins = contentsMargins();
    return measured(width - margins.left() - margins.right()).heights;
}

int FillingStack::widest(QSize (QLayoutItem::*size)() const) const
{
    const QMargins margins = contentsMargins();
    int width = 0;
    for (const auto& child : children_) {
        if (!child.item->isEmpty())
            width = std::max(width, (child.item->*size)().width());
    }
    return width + margins.left() + margins.right();
}

QSize FillingStack::sizeHint() const
{
    const int width = widestCached(widestHint_, &QLayoutItem::sizeHint);
    return {width, heightForWidth(width)};
}

QSize FillingStack::minimumSize() const
{
    // No height is claimed, because the height needed depends on the width and is answered by
    // heightForWidth().
    return {widestCached(widestMinimum_, &QLayoutItem::minimumSize), 0};
}

int FillingStack::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return measured(width - margins.left() - margins.right()).total + margins.top() + margins.bottom();
}

void FillingStack::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const std::vector<int> heights = measured(inner.width()).heights; // a copy: a child's move may invalidate
    int y = inner.top();
    // Counts only the children that are not skipped. measure() leaves out empty items by the same
    // test, so the two must stay alike or heights would go to the wrong children.
    std::size_t index = 0;
    for (const auto& child : children_) {
        if (child.item->isEmpty())
            continue;
        const int height = heights[index++];
        child.item->setGeometry(QRect(inner.left(), y, inner.width(), height));
        y += height + gap();
    }
}

} // namespace vesk
