/*
 * Gives a painted widget what a drawing alone lacks: parts a screen reader can walk, tooltips, and
 * kept layout results. Parts come from the wrapper's accessibleItems() and are kept by items(),
 * which the accessible children, the tooltips and the default name all read. refresh() drops what
 * is kept when data or context change, while a resize drops the parts alone. The accessible
 * classes hold indices and ask the widget anew at every call, so they need no notice of a change.
 */
#include "views/PaintedView.h"

#include <algorithm>
#include <map>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QPointer>
#include <QStringList>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>

namespace vesk {

namespace {

// One named part of a painted widget for a screen reader; it looks its part up by index, so it never goes stale
// when the data change (a part that is gone is simply no longer valid).
class PaintedItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedItemAccessible(PaintedWidget* widget, std::size_t index)
        : widget_(widget)
        , index_(index)
    { }

    bool isValid() const override { return item() != nullptr; }
    // A part is painted and has no QObject behind it; parent() leads back to the widget.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        const QWidget* top = widget_ ? widget_->window() : nullptr;
        // Null as long as the top-level widget has no native window.
        return top ? top->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(widget_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        const AccessibleItem* part = item();
        return part && kind == QAccessible::Name ? part->name : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        const AccessibleItem* part = item();
        const PaintedWidget* widget = widget_.data();
        if (!part || !widget)
            return {};
        const QRect local = part->rect.toAlignedRect();
        // Parts are kept in widget coordinates and screen readers want screen ones. The rectangle
        // is first rounded outwards: from 1.5 with a width of 2 it becomes 1 with a width of 3.
        return {widget->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::Role role() const override
    {
        const AccessibleItem* part = item();
        return part && part->pressable ? QAccessible::Button : QAccessible::StaticText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const PaintedWidget* widget = widget_.data();
        if (!widget || !widget->isVisible())
            state.invisible = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        // The cast above matters because the result is a void pointer: the action interface is a
        // second base and may lie at another address than the object.
        return nullptr;
    }

    QStringList actionNames() const override
    {
        const AccessibleItem* part = item();
        return part && part->pressable ? QStringList {pressAction()} : QStringList {};
    }
    void doAction(const QString& name) override
    {
        const AccessibleItem* part = item();
        PaintedWidget* widget = widget_.data();
        // Checked again here, since the part at this index may have changed after the reader asked
        // for its actions.
        if (widget && part && part->pressable && name == pressAction())
            widget->pressItem(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The pointer leads into the widget's kept list and holds until that is dropped, so callers
    // use it at once and don't store it.
    const AccessibleItem* item() const
    {
        const PaintedWidget* widget = widget_.data();
        if (!widget)
            return nullptr;
        const auto& items = widget->items();
        return index_ < items.size() ? &items[index_] : nullptr;
    }

    // Becomes null when the widget is destroyed, so an interface that is still held turns invalid
    // instead of dangling.
    QPointer<PaintedWidget> widget_;
    std::size_t index_;
};

// A painted widget with its named parts as children.
class PaintedWidgetAccessible final : public QAccessibleWidget {
public:
    explicit PaintedWidgetAccessible(PaintedWidget* widget)
        : QAccessibleWidget(widget)
    { }

    ~PaintedWidgetAccessible() override
    {
        // The children were registered by child(), so they are removed through their ids, which
        // also deletes them.
        for (const auto& [index, id] : children_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return static_cast<int>(painted()->items().size()); }

    // Makes a part's interface when it is first asked for and returns the same one afterwards.
    // indexOfChild() depends on that, as it compares pointers.
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        const auto at = static_cast<std::size_t>(index);
        auto found = children_.find(at);
        if (found == children_.end()) {
            auto* item = new PaintedItemAccessible(painted(), at);
            // Registering hands the interface to Qt's cache; the map keeps just its id.
            found = children_.emplace(at, QAccessible::registerAccessibleInterface(item)).first;
        }
        return QAccessible::accessibleInterface(found->second);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [index, id] : children_) {
            if (QAccessible::accessibleInterface(id) == child)
                return static_cast<int>(index);
        }
        // Also the answer for a part that child() has not made yet.
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPointF local = painted()->mapFromGlobal(QPoint(x, y));
        const auto& items = painted()->items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Where parts overlap, the first in the list wins, while the tooltip names them all.
            if (items[i].rect.contains(local))
                return child(static_cast<int>(i));
        }
        return nullptr;
    }

private:
    // The cast holds because the constructor takes nothing but a PaintedWidget.
    PaintedWidget* painted() const { return static_cast<PaintedWidget*>(widget()); }

    mutable std::map<std::size_t, QAccessible::Id> children_;
};

QAccessibleInterface* paintedWidgetAccessible(const QString&, QObject* object)
{
    if (auto* widget = dynamic_cast<PaintedWidget*>(object))
        return new PaintedWidgetAccessible(widget);
    // Null tells Qt that this factory does not serve the object, so it goes on to others.
    return nullptr;
}

} // namespace

PaintedWidget::PaintedWidget(QWidget* parent)
    : QWidget(parent)
{
    // A function's static is initialised once, so the factory is installed with the first widget
    // and not again for later ones.
    static const bool installed = (QAccessible::installFactory(paintedWidgetAccessible), true);
    (void)installed;
    // Qt goes on clearing the background before a paint, so a drawing need not cover its whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

const std::vector<AccessibleItem>& PaintedWidget::items() const
{
    // An empty list counts as kept too, so a drawing without parts is not worked out again on each
    // call.
    if (!items_)
        items_ = accessibleItems();
    return *items_;
}

void PaintedWidget::refresh()
{
    // The order matters: describe() reads items() by default, so old parts left here would end up
    // in the new name.
    items_.reset();
    heightForWidth_.clear();
    refreshedWith_ = context();
    setAccessibleName(describe(*refreshedWith_));
    // Tells the layout to ask for sizes again, as a new height may follow from the new data.
    updateGeometry();
    update();
}

QString PaintedWidget::describe(const ViewContext&) const
{
    QStringList names;
    for (const auto& item : items())
        names << item.name;
    return names.join(QLatin1Char('\n'));
}

// The newest width stands first, and a fifth one pushes out the width used longest ago.
int PaintedWidget::keptHeightForWidth(int width, const std::function<int(int)>& compute) const
{
    constexpr std::size_t kKeptWidths = 4;
    const auto found = std::find_if(heightForWidth_.begin(), heightForWidth_.end(),
        [width](const std::pair<int, int>& kept) { return kept.first == width; });
    if (found != heightForWidth_.end()) {
        // Moves the hit to the front and keeps the order of the rest: with widths a, b, c, d, a
        // hit on c gives c, a, b, d.
        std::rotate(heightForWidth_.begin(), found, found + 1);
        return heightForWidth_.front().second;
    }
    if (heightForWidth_.size() >= kKeptWidths)
        heightForWidth_.pop_back();
    const int height = compute(width);
    heightForWidth_.emplace_back(width, height);
    // The new pair was added at the end; this turn brings it to the front.
    std::rotate(heightForWidth_.begin(), heightForWidth_.end() - 1, heightForWidth_.end());
    return height;
}

void PaintedWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintContent(painter, QRectF(rect()), context());
}

void PaintedWidget::resizeEvent(QResizeEvent* event)
{
    // Parts depend on the size. Heights are kept by width and stay valid.
    items_.reset();
    QWidget::resizeEvent(event);
}

void PaintedWidget::changeEvent(QEvent* event)
{
    // A palette change is a look change, which event() has taken.
    switch (event->type()) {
    case QEvent::LocaleChange:
    case QEvent::LanguageChange:
        refresh();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

// Before the first refresh no context is stored, which compares unequal to any, so the first look
// change refreshes. The event still goes on to QWidget afterwards.
bool PaintedWidget::event(QEvent* event)
{
    // Another subtree or theme, or shown where an ancestor took it: what was kept holds only for the same context.
    if (changesLook(*event) && refreshedWith_ != context())
        refresh();
    if (event->type() == QEvent::ToolTip) {
        // Every part under the pointer: a day's count and its average share one place.
        const auto* help = static_cast<QHelpEvent*>(event);
        QStringList names;
        QRectF area;
        for (const auto& item : items()) {
            if (item.rect.contains(help->pos())) {
                names << item.name;
                // The tooltip stays while the pointer is in this area, so it is narrowed to where
                // all the named parts overlap: 0 to 10 and 5 to 20 leave 5 to 10.
                area = area.isNull() ? item.rect : area.intersected(item.rect);
            }
        }
        if (!names.isEmpty()) {
            // Converting escapes characters such as <, which could otherwise be read as markup,
            // and keeps the line breaks.
            QToolTip::showText(
                help->globalPos(), Qt::convertFromPlainText(names.join(QLatin1Char('\n'))), this, area.toAlignedRect());
            return true;
        }
        QToolTip::hideText();
        // No part is here, so the ignored event is left to the parent widget.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

} // namespace vesk
