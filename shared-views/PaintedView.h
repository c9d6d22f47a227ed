#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QEvent>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "views/AccessibleItem.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewContext.h"

namespace vesk {

// The widget side shared by every painter wrapper: the context from the themed subtree, repaint on palette or
// locale changes, tooltips from the drawing's named parts.
class PaintedWidget : public QWidget {
public:
    explicit PaintedWidget(QWidget* parent = nullptr);

    ViewContext context() const { return viewContext(*this); }
    // The named parts at the widget's current size, computed once per data, context and size.
    const std::vector<AccessibleItem>& items() const;
    // What a screen reader's press of a pressable part does.
    virtual void pressItem(std::size_t index) { (void)index; }

protected:
    // The named parts at the widget's current size; items() keeps them.
    virtual std::vector<AccessibleItem> accessibleItems() const { return {}; }
    virtual void paintContent(QPainter& painter, const QRectF& rect, const ViewContext& context) = 0;
    // The name of the whole drawing, refreshed whenever the data or the context change; by default the names of
    // its parts, one a line.
    virtual QString describe(const ViewContext& context) const;
    void refresh();
    // A height for a width, kept until the data or the context change: layouts ask for it many times over.
    int keptHeightForWidth(int width, const std::function<int(int)>& compute) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    mutable std::optional<std::vector<AccessibleItem>> items_;
    // Width, height; the newest first. A few, as the size hint's fixed width and the layout's widths take turns.
    mutable std::vector<std::pair<int, int>> heightForWidth_;
    // The context of the last refresh, which what is kept was worked out with.
    std::optional<ViewContext> refreshedWith_;
};

// A thin wrapper of one painter over its data (final wrappers call refresh() once constructed): `Paint(QPainter&, const
// QRectF&, const Data&, const ViewContext&)`.
template <typename Data, auto Paint>
class PaintedView : public PaintedWidget {
public:
    explicit PaintedView(Data data = {}, QWidget* parent = nullptr)
        : PaintedWidget(parent)
        , data_(std::move(data))
    { }

    const Data& data() const { return data_; }
    void setData(Data data)
    {
        data_ = std::move(data);
        refresh();
    }

protected:
    void paintContent(QPainter& painter, const QRectF& rect, const ViewContext& context) override
    {
        Paint(painter, rect, data_, context);
    }

    Data data_;
};

} // namespace vesk
