#pragma once

#include "views/CalendarGrid.h"
#include "views/DayTile.h"
#include "views/PaintedView.h"
#include "views/QuotaMeter.h"
#include "views/ShadeScale.h"
#include "views/VeskChart.h"
#include "views/WeekStrip.h"
#include "views/WidgetContent.h"

namespace vesk {

// Quota meter; its preferred width is open, its height the bar's (or the overflow label's).
class QuotaMeterView final : public PaintedView<QuotaMeter, paintQuotaMeter> {
public:
    explicit QuotaMeterView(QuotaMeter meter = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // What a screen reader calls the meter in place of "3 of 5"; empty gives that back.
    void setAccessibleLabel(QString label);

protected:
    QString describe(const ViewContext& context) const override;

private:
    QString label_;
};

// Shade legend, drawn in the caption style and the secondary colour.
class ShadeScaleView final : public PaintedView<ShadeScale, paintShadeScale> {
public:
    explicit ShadeScaleView(ShadeScale scale = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const QRectF& rect, const ViewContext& context) override;
    QString describe(const ViewContext& context) const override;
};

// One day tile; callers that know the unit name it (setAccessibleName).
class DayTileView final : public PaintedView<DayTile, paintDayTile> {
public:
    explicit DayTileView(DayTile tile, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    QString describe(const ViewContext& context) const override;
};

class WeekStripView final : public PaintedView<WeekStrip, paintWeekStrip> {
public:
    explicit WeekStripView(WeekStrip strip = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    std::vector<AccessibleItem> accessibleItems() const override;
};

class CalendarGridView final : public PaintedView<CalendarGrid, paintCalendarGrid> {
public:
    explicit CalendarGridView(CalendarGrid grid = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    std::vector<AccessibleItem> accessibleItems() const override;
};

// The chart of the dashboard and the widget. With a selection offered, a click on a day (or a screen reader's press,
// or the arrow keys) selects it; nothing ever clears it. Without one, clicks pass through to what lies beneath.
class VeskChartView final : public PaintedView<VeskChart, paintVeskChart> {
    Q_OBJECT

public:
    explicit VeskChartView(VeskChart chart = {}, QWidget* parent = nullptr);

    // New data; a chart that now offers a selection takes keyboard focus by Tab.
    void setData(VeskChart chart);
    // The caller's selection; ignored when the chart offers none.
    void setSelectedDay(std::optional<CalendarDay> day);
    void pressItem(std::size_t index) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    // A day was picked; it is already drawn as the selection.
    void daySelected(const vesk::CalendarDay& day);

protected:
    std::vector<AccessibleItem> accessibleItems() const override;
    QString describe(const ViewContext& context) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The keyboard focus ring around the whole chart.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void select(std::size_t index);
};

// The widget's content in its frame, the margin inside; the host window or the preview card draws the background.
// Its size is the frame of its widget size.
class WidgetContentView final : public PaintedView<WidgetContent, paintWidget> {
public:
    explicit WidgetContentView(WidgetContent content = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Moves the moment drawn alone, keeping the snapshot (a timeline's next minute).
    void setNow(Instant now);

protected:
    std::vector<AccessibleItem> accessibleItems() const override;
    // The headline or the message's title; the parts are worded only when asked for.
    QString describe(const ViewContext& context) const override;
};

// The days of a strip or grid with their texts, where they are drawn in `rect`.
std::vector<AccessibleItem> weekStripItems(const QRectF& rect, const WeekStrip& strip, const ViewContext& context);
std::vector<AccessibleItem> calendarGridItems(const QRectF& rect, const CalendarGrid& grid, const ViewContext& context);

} // namespace vesk
