#pragma once

#include "views/CalendarGrid.h"
#include "views/DayTile.h"
#include "views/PaintedView.h"
#include "views/QuotaMeter.h"
#include "views/ShadeScale.h"
#include "views/WeekStrip.h"

namespace vesk {

// Quota meter; its preferred width is open, its height the bar's (or the overflow label's).
class QuotaMeterView final : public PaintedView<QuotaMeter, paintQuotaMeter> {
public:
    explicit QuotaMeterView(QuotaMeter meter = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QString describe(const ViewContext& context) const override;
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
    std::vector<AccessibleItem> accessibleItems() const override;
};

class CalendarGridView final : public PaintedView<CalendarGrid, paintCalendarGrid> {
public:
    explicit CalendarGridView(CalendarGrid grid = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    std::vector<AccessibleItem> accessibleItems() const override;
};

// The days of a strip or grid with their texts, where they are drawn in `rect`.
std::vector<AccessibleItem> weekStripItems(const QRectF& rect, const WeekStrip& strip, const ViewContext& context);
std::vector<AccessibleItem> calendarGridItems(const QRectF& rect, const CalendarGrid& grid, const ViewContext& context);

} // namespace vesk
