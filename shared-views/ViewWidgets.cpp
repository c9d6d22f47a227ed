/*
 * Wraps the shared painting functions in Qt widgets: each class gives PaintedView its data and its
 * paint function, then adds a size hint, a spoken description or a list of accessible items. The
 * constructors end in refresh(), as do the setters that change data_ or the label in place. The
 * chart also takes input, and its mouse, keyboard and screen reader paths all end in select(),
 * which stores the day before it emits daySelected. The two item builders at the end are free
 * functions because the widget's content draws the same strip and grid inside its own frame and
 * needs the same items.
 */
#include "views/ViewWidgets.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "views/DayText.h"
#include "views/Shapes.h"
#include "views/TextStyle.h"

namespace vesk {

QuotaMeterView::QuotaMeterView(QuotaMeter meter, QWidget* parent)
    : PaintedView(meter, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

QSize QuotaMeterView::sizeHint() const
{
    // The overflow label may be taller than the bar, so the larger of the two counts, rounded up
    // to keep a fractional font height whole: a bar of 6 and a label of 14.2 give 15.
    const qreal label = QFontMetricsF(quotaMeterOverflowFont()).height();
    return {160, static_cast<int>(std::ceil(std::max(data_.height, label)))};
}

QSize QuotaMeterView::minimumSizeHint() const
{
    // A width of 0 lets a layout squeeze the meter sideways while its height stays that of the
    // hint.
    return {0, sizeHint().height()};
}

void QuotaMeterView::setAccessibleLabel(QString label)
{
    label_ = std::move(label);
    refresh();
}

QString QuotaMeterView::describe(const ViewContext&) const
{
    return label_.isEmpty() ? quotaMeterAccessibleName(data_) : label_;
}

ShadeScaleView::ShadeScaleView(ShadeScale scale, QWidget* parent)
    : PaintedView(scale, parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

QSize ShadeScaleView::sizeHint() const
{
    // toSize() rounds to the nearest pixel, so 80.4 would become 80 and cut the legend; the extra
    // pixel makes up for that.
    return shadeScaleSize(data_, viewFont(TextStyle::caption), context()).toSize() + QSize(1, 1);
}

void ShadeScaleView::paintContent(QPainter& painter, const QRectF& rect, const ViewContext& context)
{
    // paintShadeScale takes neither a font nor a colour, so both are set on the painter first. The
    // font must be the one sizeHint() measures with.
    painter.setFont(viewFont(TextStyle::caption));
    painter.setPen(context.system().secondary);
    paintShadeScale(painter, rect, data_, context);
}

QString ShadeScaleView::describe(const ViewContext&) const
{
    return shadeScaleAccessibleName();
}

DayTileView::DayTileView(DayTile tile, QWidget* parent)
    : PaintedView(std::move(tile), parent)
{
    refresh();
}

QSize DayTileView::sizeHint() const
{
    return {40, static_cast<int>(kWeekStripTileHeight)};
}

QString DayTileView::describe(const ViewContext&) const
{
    // The text is the name set on the widget itself, empty until a caller sets one.
    return accessibleName();
}

WeekStripView::WeekStripView(WeekStrip strip, QWidget* parent)
    : PaintedView(std::move(strip), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

QSize WeekStripView::sizeHint() const
{
    // Rounded up because the label's height is a font metric; layoutWeekStrip centres the row, so
    // the spare fraction is split above and below.
    return {332, static_cast<int>(std::ceil(weekStripHeight(data_)))};
}

std::vector<AccessibleItem> WeekStripView::accessibleItems() const
{
    return weekStripItems(QRectF(rect()), data_, context());
}

CalendarGridView::CalendarGridView(CalendarGrid grid, QWidget* parent)
    : PaintedView(std::move(grid), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    refresh();
}

QSize CalendarGridView::sizeHint() const
{
    return {332, 200};
}

std::vector<AccessibleItem> CalendarGridView::accessibleItems() const
{
    return calendarGridItems(QRectF(rect()), data_, context());
}

VeskChartView::VeskChartView(VeskChart chart, QWidget* parent)
    : PaintedView(std::move(chart), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // StrongFocus accepts both Tab and a click; without a selection the keys have nothing to move,
    // so Tab skips the chart.
    setFocusPolicy(data_.selection ? Qt::StrongFocus : Qt::NoFocus);
    refresh();
}

void VeskChartView::setData(VeskChart chart)
{
    PaintedView::setData(std::move(chart));
    // New data can add or drop the selection, so the policy is worked out again, and only after
    // data_ holds the new chart.
    setFocusPolicy(data_.selection ? Qt::StrongFocus : Qt::NoFocus);
}

void VeskChartView::setSelectedDay(std::optional<CalendarDay> day)
{
    // Emits no daySelected, so a slot that answers the signal by calling this does not start a
    // loop.
    if (!data_.selection || data_.selection->day == day)
        return;
    data_.selection->day = day;
    refresh();
}

void VeskChartView::pressItem(std::size_t index)
{
    const auto& parts = items();
    if (!data_.selection || index >= parts.size() || !parts[index].pressable)
        return;
    // The index counts accessible items, not points, so the item's centre is looked up like a
    // click to find its point.
    if (const auto point = veskChartPointAt(QRectF(rect()), data_, context(), parts[index].rect.center()))
        select(*point);
}

void VeskChartView::select(std::size_t index)
{
    if (!data_.selection || index >= data_.points.size())
        return;
    // A copy, so the day passed to the signal stays valid even if a slot replaces the chart's
    // data.
    const CalendarDay day = data_.points[index].day;
    if (data_.selection->day != day) {
        data_.selection->day = day;
        refresh();
    }
    // Sent after the state has changed, and also when the day was already selected, so picking it
    // again still reaches the caller.
    emit daySelected(day);
}

void VeskChartView::paintEvent(QPaintEvent* event)
{
    PaintedWidget::paintEvent(event);
    // Qt sets this attribute on the window when focus moves by keyboard, so focus gained by a
    // click alone draws no ring.
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(painter, QRectF(rect()), 6, palette().color(QPalette::Active, QPalette::Highlight));
}

void VeskChartView::focusInEvent(QFocusEvent* event)
{
    PaintedWidget::focusInEvent(event);
    // The ring depends on focus, so gaining or losing it needs a repaint.
    update();
}

void VeskChartView::focusOutEvent(QFocusEvent* event)
{
    PaintedWidget::focusOutEvent(event);
    update();
}

QSize VeskChartView::sizeHint() const
{
    // A grid's height follows from its width, so it is worked out for the same 600 that the hint
    // returns.
    const int height = data_.style == ChartStyle::grid ? heightForWidth(600) : (data_.compact ? 150 : 240);
    return {600, height};
}

QSize VeskChartView::minimumSizeHint() const
{
    return {120, 60};
}

bool VeskChartView::hasHeightForWidth() const
{
    return data_.style == ChartStyle::grid;
}

int VeskChartView::heightForWidth(int width) const
{
    return keptHeightForWidth(width, [this](int w) {
        const auto height = veskChartHeightForWidth(w, data_, context());
        // -1 is Qt's value for a height that does not depend on the width.
        return height ? static_cast<int>(std::ceil(*height)) : -1;
    });
}

std::vector<AccessibleItem> VeskChartView::accessibleItems() const
{
    return veskChartItems(QRectF(rect()), data_, context());
}

QString VeskChartView::describe(const ViewContext&) const
{
    return viewText("%1 per day").arg(data_.unit);
}

void VeskChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!data_.selection || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (const auto point = veskChartPointAt(QRectF(rect()), data_, context(), event->position()))
        select(*point);
    // With a selection offered, a left release is accepted even where it hits no day.
    event->accept();
}

void VeskChartView::keyPressEvent(QKeyEvent* event)
{
    // Signed, so that a step back from a low index can go below 0 before it is clamped.
    const auto n = static_cast<std::int64_t>(data_.points.size());
    if (!data_.selection || n == 0) {
        event->ignore();
        return;
    }
    // In the heatmap a row is a weekday, so left and right step by weeks.
    const std::int64_t across = data_.style == ChartStyle::grid ? 7 : 1;
    std::int64_t step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -across;
        break;
    case Qt::Key_Right:
        step = across;
        break;
    case Qt::Key_Up:
        step = data_.style == ChartStyle::grid ? -1 : 0;
        break;
    case Qt::Key_Down:
        step = data_.style == ChartStyle::grid ? 1 : 0;
        break;
    default:
        break;
    }
    // Up and Down outside the grid style end here too, along with the keys not handled.
    if (step == 0) {
        PaintedView::keyPressEvent(event);
        return;
    }
    std::int64_t current = n - 1; // nothing selected yet: start from the newest day
    bool found = false;
    for (std::int64_t i = 0; i < n; ++i) {
        if (data_.isSelected(data_.points[static_cast<std::size_t>(i)].day)) {
            current = i;
            found = true;
            break;
        }
    }
    // With 10 points and index 4, Left in a grid gives -3, clamped to 0, so near the ends a step
    // can land on another weekday. With nothing selected the step is dropped and the last point is
    // taken.
    const std::int64_t next = found ? std::clamp<std::int64_t>(current + step, 0, n - 1) : current;
    select(static_cast<std::size_t>(next));
    event->accept();
}

WidgetContentView::WidgetContentView(WidgetContent content, QWidget* parent)
    : PaintedView(std::move(content), parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

QSize WidgetContentView::sizeHint() const
{
    return widgetFrameSize(data_.size).toSize();
}

void WidgetContentView::setNow(Instant now)
{
    data_.now = now;
    refresh();
}

std::vector<AccessibleItem> WidgetContentView::accessibleItems() const
{
    // The same inset as in paintWidget, so the items lie where the parts are drawn.
    const QRectF frame(rect());
    return widgetContentItems(
        frame.adjusted(kWidgetMargin, kWidgetMargin, -kWidgetMargin, -kWidgetMargin), data_, context());
}

QString WidgetContentView::describe(const ViewContext& context) const
{
    const WidgetContentModel model = widgetContentModel(data_, context);
    if (model.state != WidgetContentState::layout)
        return model.title;
    // With a quota of 3 out of 5 this begins "3 / 5, "; without one only the count stands before
    // the comma.
    return (model.quota ? model.count + QLatin1Char(' ') + model.target : model.count) + QStringLiteral(", ")
        + model.caption;
}

std::vector<AccessibleItem> weekStripItems(const QRectF& rect, const WeekStrip& strip, const ViewContext& context)
{
    std::vector<AccessibleItem> items;
    const auto cells = layoutWeekStrip(rect, strip.points.size(), strip.tileHeight);
    // All cells share one width, so a strip too narrow for its days yields no items, just as
    // paintWeekStrip draws none.
    for (std::size_t i = 0; i < cells.size() && cells[i].tile.width() > 0; ++i)
        items.push_back({cells[i].cell, pointSummary(strip.points[i], strip.unit, context)});
    return items;
}

std::vector<AccessibleItem> calendarGridItems(const QRectF& rect, const CalendarGrid& grid, const ViewContext& context)
{
    std::vector<AccessibleItem> items;
    const auto model = calendarGridModel(grid.points, context.firstWeekday);
    // Sized by the model's row count, so that model and layout can be indexed by the same row and
    // column.
    const auto layout = layoutCalendarGrid(rect, model.rows.size());
    for (std::size_t row = 0; row < model.rows.size(); ++row) {
        for (std::size_t column = 0; column < 7; ++column) {
            // Slots of the grid that hold no point get no item.
            if (const auto& point = model.rows[row][column])
                items.push_back({layout.cells[row][column], pointSummary(*point, grid.unit, context)});
        }
    }
    return items;
}

} // namespace vesk
