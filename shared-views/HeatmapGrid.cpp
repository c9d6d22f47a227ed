/*
 * Arranges a chart's days as a heatmap, one column a week and one row a weekday, with labels
 * around it and a caption row below. Indices into the chart's points are sorted into columns
 * first; the labels are worded and measured from those, and the geometry follows. Painting builds
 * its layout from the rectangle it is given, while hit testing and the accessible items read a
 * layout made beforehand. Such a layout must belong to the same chart, because its columns hold
 * indices and not days. Cells are stored column after column, so column c and row r meet at c * 7
 * + r.
 */
#include "views/HeatmapGrid.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include "views/DayText.h"
#include "views/DayTile.h"
#include "views/ShadeScale.h"
#include "views/Shapes.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr qreal kCaptionSpacing = 8; // between the grid and the caption row
constexpr qreal kCaptionItemSpacing = 14;
constexpr qreal kKeySpacing = 4;
constexpr qreal kKeySwatch = 10;

QFont labelFont()
{
    return viewFont(TextStyle::caption2);
}

QFont captionFont()
{
    return viewFont(TextStyle::caption);
}

// A text's ideal size; an empty text takes no room at all.
QSizeF idealSize(const QString& text, const QFontMetricsF& metrics)
{
    // The font's height is the same whatever the text, so without this case a missing label would
    // still claim a line's height.
    return text.isEmpty() ? QSizeF(0, 0) : QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

qreal captionHeight()
{
    // The row has to hold both the text and the key swatches, whichever is taller.
    return std::max(QFontMetricsF(captionFont()).height(), kKeySwatch);
}

QColor withAlpha(QColor color, double alpha)
{
    // Scales the alpha the colour already has: 0.5 by 0.6 gives 0.3.
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

QString todayKeyText()
{
    return viewText("Today, so far");
}

QString noDataKeyText()
{
    return viewText("No data");
}

// The grid's settings and the measured labels, built the same way for layoutHeatmap and
// heatmapHeightForWidth so that both size the grid from the same input.
struct GridParts {
    WeekGridLayout layout;
    WeekGridLabels labels;
};

// Needs the columns and label texts filled in already. Empty labels are measured and added too, so
// that a size's index stays that of its row or column.
GridParts gridParts(const HeatmapLayout& heatmap, const VeskChart& chart)
{
    GridParts parts {{static_cast<int>(heatmap.columns.size()), kHeatmapGap, chart.gridMaxHeight}, {}};
    const QFontMetricsF metrics(labelFont());
    for (const auto& text : heatmap.weekdays)
        parts.labels.weekdays.push_back(idealSize(text, metrics));
    for (const auto& text : heatmap.months)
        parts.labels.months.push_back(idealSize(text, metrics));
    return parts;
}

// Columns, busiest count and label texts: everything but the geometry.
HeatmapLayout heatmapContent(const VeskChart& chart, const ViewContext& context)
{
    HeatmapLayout heatmap;
    heatmap.columns = heatmapColumns(chart.points);
    heatmap.busiest = busiestCount(chart.points);
    // Row 0 is Sunday, so rows 1, 3 and 5 name Monday, Wednesday and Friday; the other rows keep
    // an empty text.
    for (int row = 1; row < 7; row += 2)
        heatmap.weekdays[static_cast<std::size_t>(row)] = shortWeekdayName(row, context);
    // One entry per column, empty where no month is named, so the index into months is also the
    // column's.
    for (const auto& day : heatmapMonthDays(heatmap.columns, chart.points))
        heatmap.months.push_back(day ? monthAbbreviation(*day, context) : QString());
    return heatmap;
}

// Places the caption's parts from left to right: the shade scale, the busiest day, then the two
// keys, all centred on the row's middle.
HeatmapCaption layoutCaption(const QRectF& row, std::int64_t busiest, const QString& unit, const ViewContext& context)
{
    HeatmapCaption caption;
    caption.rect = row;
    const QFont font = captionFont();
    const QFontMetricsF metrics(font);
    const qreal middle = row.center().y();
    const auto textRect = [&](qreal x, const QString& text) {
        return QRectF(x, middle - metrics.height() / 2, metrics.horizontalAdvance(text), metrics.height());
    };
    const auto swatchRect = [&](qreal x) { return QRectF(x, middle - kKeySwatch / 2, kKeySwatch, kKeySwatch); };

    const QSizeF scale = shadeScaleSize({true}, font, context);
    caption.scale = QRectF(row.left(), middle - scale.height() / 2, scale.width(), scale.height());

    // The keys keep to the trailing edge; the busiest text gives way when the row is short.
    const qreal todayWidth = kKeySwatch + kKeySpacing + metrics.horizontalAdvance(todayKeyText());
    const qreal noDataWidth = kKeySwatch + kKeySpacing + metrics.horizontalAdvance(noDataKeyText());
    const qreal keysWidth = todayWidth + kCaptionItemSpacing + noDataWidth;
    const qreal afterScale = caption.scale.right() + kCaptionItemSpacing;
    // In a row 400 wide with keys of 150 and a scale of 90, the text may start at 104 and the keys
    // start at 250. In a row of 200 the keys would start at 50, on the scale, so the second term
    // holds them at 118.
    qreal keysLeft = std::max(row.right() - keysWidth, afterScale + kCaptionItemSpacing);
    // Without a count above 0 the text stays empty, which painting and the accessible caption take
    // as a sign to leave it out.
    if (busiest > 0) {
        const QString text = viewText("Busiest day: %1 %2").arg(QString::number(busiest), unit);
        const qreal room = std::max(keysLeft - kCaptionItemSpacing - afterScale, 0.0);
        caption.busiest = metrics.elidedText(text, Qt::ElideRight, room);
        caption.busiestRect = textRect(afterScale, caption.busiest);
        keysLeft = std::max(keysLeft, caption.busiestRect.right() + 2 * kCaptionItemSpacing);
    }
    caption.todaySwatch = swatchRect(keysLeft);
    caption.todayText = textRect(caption.todaySwatch.right() + kKeySpacing, todayKeyText());
    caption.noDataSwatch = swatchRect(caption.todayText.right() + kCaptionItemSpacing);
    caption.noDataText = textRect(caption.noDataSwatch.right() + kKeySpacing, noDataKeyText());
    return caption;
}

} // namespace

// Places points by their position in the list, not by their date, so they must be consecutive
// days, oldest first. A slot without a point, before the first day or after the last, stays empty.
std::vector<HeatmapColumn> heatmapColumns(const std::vector<DashboardSnapshot::Point>& points)
{
    std::vector<HeatmapColumn> columns;
    if (points.empty())
        return columns;
    // weekday() counts from 1 for Sunday while rows count from 0: a first day on a Wednesday, 4,
    // leaves three empty slots above it.
    const std::size_t leading = static_cast<std::size_t>(points.front().day.weekday() - 1);
    const std::size_t slotCount = leading + points.size();
    // Rounds up to whole weeks: 3 leading slots and 10 points make 13 slots, and (13 + 6) / 7
    // gives 2 columns. Point 4 then falls in slot 7, the top of the second column.
    columns.resize((slotCount + 6) / 7);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::size_t slot = leading + i;
        columns[slot / 7][slot % 7] = i;
    }
    return columns;
}

// Gives one entry per column: the first day in it whose month differs from the last month
// labelled, or nothing.
std::vector<std::optional<CalendarDay>> heatmapMonthDays(
    const std::vector<HeatmapColumn>& columns, const std::vector<DashboardSnapshot::Point>& points)
{
    std::vector<std::optional<CalendarDay>> labels;
    labels.reserve(columns.size());
    // Holds the year along with the month, so March of one year and March of the next count as
    // different.
    std::optional<std::pair<std::int64_t, std::int64_t>> previous;
    for (const auto& column : columns) {
        std::optional<CalendarDay> label;
        for (const auto& slot : column) {
            if (!slot || *slot >= points.size())
                continue;
            const CalendarDay& day = points[*slot].day;
            const std::pair month {day.year(), day.month()};
            if (!previous || *previous != month) {
                label = day;
                previous = month;
                // A column takes one label at most. If the first column runs from 30 March into
                // April, it is labelled March, and April is picked up by the next column.
                break;
            }
        }
        labels.push_back(label);
    }
    // The first column's label gives way when another follows within the next three columns.
    // Labels at 0 and 2 leave only the one at 2; labels at 0 and 4 both stay.
    if (labels.size() >= 2 && labels[0]) {
        const std::size_t last = std::min<std::size_t>(labels.size() - 1, 3);
        for (std::size_t k = 1; k <= last; ++k) {
            if (labels[k]) {
                labels[0].reset();
                break;
            }
        }
    }
    return labels;
}

// The steps depend on each other: label sizes come from the content, the grid's size from the
// labels and the height the caption leaves, and the caption's place from the grid's actual bottom
// edge.
HeatmapLayout layoutHeatmap(const QRectF& rect, const VeskChart& chart, const ViewContext& context)
{
    HeatmapLayout heatmap = heatmapContent(chart, context);
    const GridParts parts = gridParts(heatmap, chart);
    const qreal caption = captionHeight();
    // The caption and its spacing are taken off before the grid is sized; a rectangle too low for
    // them offers the grid 0, never a negative height.
    const qreal offered = std::max(rect.height() - kCaptionSpacing - caption, 0.0);
    const QSizeF size = parts.layout.sizeThatFits(std::max(rect.width(), 0.0), offered, parts.labels);
    heatmap.grid = QRectF(rect.topLeft(), size);
    heatmap.placement = parts.layout.place(heatmap.grid, parts.labels);
    const QRectF row(rect.left(), heatmap.grid.bottom() + kCaptionSpacing, std::max(rect.width(), 0.0), caption);
    heatmap.caption = layoutCaption(row, heatmap.busiest, chart.unit, context);
    // Measured down to the caption's bottom, so the height can differ from that of the rectangle
    // passed in.
    heatmap.size = QSizeF(std::max(size.width(), rect.width()), row.bottom() - rect.top());
    return heatmap;
}

qreal heatmapHeightForWidth(qreal width, const VeskChart& chart, const ViewContext& context)
{
    HeatmapLayout heatmap = heatmapContent(chart, context);
    const GridParts parts = gridParts(heatmap, chart);
    // Passes no height, where layoutHeatmap passes what its rectangle leaves, then adds the same
    // spacing and caption row.
    return parts.layout.sizeThatFits(std::max(width, 0.0), std::nullopt, parts.labels).height() + kCaptionSpacing
        + captionHeight();
}

// Finds the column and row by division instead of searching the cells. The result is an index into
// the chart's points, or nothing outside the grid, in a gap or on a slot without a day.
std::optional<std::size_t> heatmapPointAt(const HeatmapLayout& layout, const QPointF& position)
{
    const auto& cells = layout.placement.cells;
    if (cells.empty())
        return std::nullopt;
    // With a cell of 12 and a gap of 3 the step is 15: an x of 33 from the first cell falls in
    // column 2, while 28 falls in column 1 but past its cell, which ends at 27.
    const qreal step = layout.placement.cell + kHeatmapGap;
    const qreal column = std::floor((position.x() - cells.front().left()) / step);
    const qreal row = std::floor((position.y() - cells.front().top()) / step);
    // Checked before the conversion below, since casting a negative or too large floating-point
    // value to an unsigned integer is undefined. Written as a negated condition, it also turns
    // away NaN.
    if (!(column >= 0 && column < static_cast<qreal>(layout.columns.size()) && row >= 0 && row < 7))
        return std::nullopt;
    const auto c = static_cast<std::size_t>(column);
    const auto r = static_cast<std::size_t>(row);
    if (!cells[c * 7 + r].contains(position)) // the gap between cells
        return std::nullopt;
    return layout.columns[c][r];
}

void paintHeatmap(QPainter& painter, const QRectF& rect, const VeskChart& chart, const ViewContext& context)
{
    const HeatmapLayout layout = layoutHeatmap(rect, chart, context);
    const VeskColors colors = context.colors();
    const SystemColors& system = context.system();
    const QColor todayOutline = withAlpha(system.primary, 0.6);

    painter.save();
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        for (std::size_t r = 0; r < 7; ++r) {
            const auto& slot = layout.columns[c][r];
            if (!slot)
                continue;
            const auto& point = chart.points[*slot];
            const QRectF& cell = layout.placement.cells[c * 7 + r];
            // A day without a count gets a dashed outline and no fill, which sets it apart from a
            // day with a count of 0.
            if (!point.count) {
                strokeInside(painter, cell, kHeatmapCellRadius, dashedPen(colors.noData(), 1, 2, 2));
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colors.fill(*point.count, layout.busiest).value_or(colors.empty()));
                painter.drawRoundedRect(cell, kHeatmapCellRadius, kHeatmapCellRadius);
            }
            // Drawn after the fill so it stays on top. The selection wins over the outline of an
            // incomplete day, so a cell gets only one of the two.
            if (chart.isSelected(point.day))
                strokeInside(painter, cell, kHeatmapCellRadius, QPen(system.primary, 2));
            else if (point.isIncomplete)
                strokeInside(painter, cell, kHeatmapCellRadius, QPen(todayOutline, 1));
        }
    }

    // Must be the font gridParts measured with, or the texts no longer fit the rectangles placed
    // for them.
    painter.setFont(labelFont());
    painter.setPen(system.secondary);
    for (std::size_t r = 0; r < layout.placement.weekdayLabels.size(); ++r) {
        if (!layout.weekdays[r].isEmpty())
            painter.drawText(layout.placement.weekdayLabels[r], Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                layout.weekdays[r]);
    }
    for (std::size_t k = 0; k < layout.placement.monthLabels.size(); ++k) {
        if (!layout.months[k].isEmpty())
            painter.drawText(
                layout.placement.monthLabels[k], Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, layout.months[k]);
    }

    const HeatmapCaption& caption = layout.caption;
    painter.setFont(captionFont());
    paintShadeScale(painter, caption.scale, {true}, context);
    const auto text = [&](const QRectF& at, const QString& s) {
        painter.drawText(at, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, s);
    };
    if (!caption.busiest.isEmpty())
        text(caption.busiestRect, caption.busiest);
    // The key swatches use the same pens as the cells they explain; a change to either must be
    // made in both places.
    strokeInside(painter, caption.todaySwatch, kHeatmapCellRadius, QPen(todayOutline, 1));
    text(caption.todayText, todayKeyText());
    strokeInside(painter, caption.noDataSwatch, kHeatmapCellRadius, dashedPen(colors.noData(), 1, 2, 2));
    text(caption.noDataText, noDataKeyText());
    painter.restore();
}

// Lists the days column by column, which is oldest first, and ends with one item for the whole
// caption. Only the days can be pressable, and only when the chart has a selection.
std::vector<AccessibleItem> heatmapItems(
    const HeatmapLayout& layout, const VeskChart& chart, const ViewContext& context)
{
    std::vector<AccessibleItem> items;
    items.reserve(chart.points.size() + 1);
    const bool pressable = chart.selection.has_value();
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        for (std::size_t r = 0; r < 7; ++r) {
            if (const auto& slot = layout.columns[c][r]) {
                items.push_back({layout.placement.cells[c * 7 + r],
                    pointSummary(chart.points[*slot], chart.unit, context), pressable});
            }
        }
    }
    QStringList caption {shadeScaleAccessibleName()};
    // Worded anew from the count, because the caption's own text may have been shortened to fit
    // the row.
    if (!layout.caption.busiest.isEmpty())
        caption << viewText("Busiest day: %1 %2").arg(QString::number(layout.busiest), chart.unit);
    caption << todayKeyText() << noDataKeyText();
    items.push_back({layout.caption.rect, caption.join(QStringLiteral(", ")), false});
    return items;
}

} // namespace vesk
