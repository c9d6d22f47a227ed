#pragma once

#include <optional>
#include <vector>

#include <QLayout>

namespace vesk {

// A vertical stack that gives the height its other children leave free to the children marked as filling: each
// ordinary child gets its ideal height at the stack's width (its height for that width when it wraps), and each
// filling child the larger of its minimum and the height left of `height`. A filling child that knows its own
// height for a width (a heatmap) takes no more than that. With a filling child and room enough the content is
// exactly `height` tall; otherwise it is as tall as it needs, and a scroll area around it scrolls. Hidden children
// take no place and no gap. The layout's own margins come on top of `height`.
class FillingStack final : public QLayout {
public:
    explicit FillingStack(QWidget* parent = nullptr);
    ~FillingStack() override;

    // Adds a child, filling with this minimum height when one is given.
    void addWidget(QWidget* widget, std::optional<int> fillsHeight = std::nullopt);
    // The height the content should fill, margins not included.
    int fillHeight() const { return height_; }
    void setFillHeight(int height);

    // The heights the visible children get at a width of the whole layout (margins included), in order.
    std::vector<int> childHeights(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    struct Child {
        QLayoutItem* item;
        std::optional<int> fillsHeight;
    };
    struct Measured {
        std::vector<int> heights; // one per visible child
        int total = 0;
    };

    Measured measure(int innerWidth) const;
    // The widest shown child by that size, with the margins.
    int widest(QSize (QLayoutItem::*size)() const) const;
    int gap() const;

    // The measures the layout system asks for many times over, kept until the layout is invalidated (a child's
    // change of size, visibility or contents invalidates it, as for Qt's own layouts).
    const Measured& measured(int innerWidth) const;
    int widestCached(std::optional<int>& kept, QSize (QLayoutItem::*size)() const) const;

    std::vector<Child> children_;
    int height_ = 0;
    mutable std::optional<std::pair<int, Measured>> measured_; // for one inner width
    mutable std::optional<int> widestHint_;
    mutable std::optional<int> widestMinimum_;
};

} // namespace vesk
