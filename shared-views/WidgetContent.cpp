/*
 * Turns a snapshot into the widget's words, rectangles, drawing and accessible items.
 * widgetContentModel picks the state and the texts, layoutWidgetContent places them, and both
 * paintWidgetContent and widgetContentItems start from that layout, so what is read aloud lies
 * where it is drawn. The panel is set only in the layout state; the other states show an icon, a
 * title and a text. Sizes differ in the headline and in what stands below it: a sync line for
 * small, a body and a footer for the others.
 */
#include "views/WidgetContent.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include "snapshot/SyncAgeLabel.h"
#include "text/TimeText.h"
#include "views/CalendarGrid.h"
#include "views/Icons.h"
#include "views/QuotaMeter.h"
#include "views/Render.h"
#include "views/VeskChart.h"
#include "views/ViewWidgets.h"
#include "views/WeekStrip.h"

namespace vesk {

namespace {

constexpr qreal kStackSpacing = 4; // the note under the content, the message block, the headline block
constexpr qreal kIconSide = 18;
constexpr qreal kCountSpacing = 3; // between the count and "/ target"
constexpr qreal kMediumRowSpacing = 10;
constexpr qreal kFooterSpacing = 8;
constexpr double kNoteMinimumScale = 0.8;
const QChar kEnDash(0x2013);

QString fromView(std::string_view text)
{
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont numberFont(WidgetSize size)
{
    return viewFont(size == WidgetSize::small ? 36 : 30, QFont::DemiBold);
}

QFont targetFont()
{
    return viewFont(TextStyle::title3, QFont::Medium);
}

// Spacing between the parts of a size's layout.
qreal layoutSpacing(WidgetSize size)
{
    return size == WidgetSize::large ? 10 : 8;
}

// "Last 7 days" becomes "last 7 days" after the metric's title.
QString lowerFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

void fillLayout(WidgetContentModel& model, const DashboardSnapshot& snapshot, const DashboardSnapshot::Widget& panel,
    const WidgetContent& content, const ViewContext& context)
{
    model.state = WidgetContentState::layout;
    model.panel = panel;
    // Later steps test model.quota rather than the headline, so a headline that asks for a quota
    // the model does not hold falls back to the day's count.
    if (panel.headline == WidgetHeadline::quota)
        model.quota = snapshot.quota;
    const QString unit = fromView(panel.unit());
    if (model.quota) {
        model.count = QString::number(model.quota->count);
        model.target = QStringLiteral("/ ") + QString::number(model.quota->target);
        model.caption = viewText("%1 today").arg(QString::fromStdString(model.quota->unit));
    } else {
        // A missing count shows as a dash, since 0 would claim a day that was counted.
        model.count = panel.todayCount ? QString::number(*panel.todayCount) : QString(kEnDash);
        model.caption = viewText("%1 today so far").arg(unit);
    }
    const auto& synced = snapshot.lastSuccessfulSync;
    // This line gives the time of the sync itself, while the footer's text below also depends on
    // content.now and so can change with the moment drawn.
    model.syncLine
        = viewText("Synced %1")
              .arg(synced ? QString::fromStdString(text::shortTimeText(*synced, context.zone, context.locale()))
                          : viewText("never"));
    model.footerSync = QString::fromStdString(SyncAgeLabel::text(synced, content.now, context.zone, context.locale()));
    model.footerWindow = QString::fromStdString(panel.windowLabel());
    // The headline may count one thing and the body another; the footer then names the body's
    // metric, so a title T and "Last 7 days" become "T, last 7 days".
    if (model.quota && model.quota->unit != panel.unit())
        model.footerWindow = fromView(title(panel.metric)) + QStringLiteral(", ") + lowerFirst(model.footerWindow);
}

QString mismatchText()
{
    return viewText("Widget build differs from app. Reopen Veskograph.");
}

// The headline of the small and large sizes: the count (of the target) over the meter and the caption.
qreal layoutStackedHeadline(WidgetContentLayout& layout, const QRectF& rect, WidgetSize size)
{
    const auto& model = layout.model;
    const QFontMetricsF number(numberFont(size));
    layout.count = QRectF(rect.left(), rect.top(), number.horizontalAdvance(model.count), number.height());
    qreal y = layout.count.bottom() + kStackSpacing;
    if (model.quota) {
        const QFontMetricsF target(targetFont());
        const qreal baseline = layout.count.top() + number.ascent();
        // The smaller target font stands on the count's baseline: with ascents of 34 and 19 its
        // box starts 15 below the count's top.
        layout.target = QRectF(layout.count.right() + kCountSpacing, baseline - target.ascent(),
            target.horizontalAdvance(model.target), target.height());
        layout.meter = QRectF(rect.left(), y, rect.width(), 6);
        // y moves down only for a meter, so without a quota the caption takes the meter's place.
        y = layout.meter.bottom() + kStackSpacing;
    }
    layout.captionLines = wrapText(model.caption, viewFont(TextStyle::caption), rect.width(), 2);
    layout.caption = QRectF(rect.left(), y, rect.width(), layout.captionLines.height());
    return layout.caption.bottom();
}

// The medium size's headline: the count and, beside it on its baseline, the meter with the caption or the caption.
qreal layoutMediumHeadline(WidgetContentLayout& layout, const QRectF& rect)
{
    const auto& model = layout.model;
    const QFontMetricsF number(numberFont(WidgetSize::medium));
    layout.count = QRectF(rect.left(), rect.top(), number.horizontalAdvance(model.count), number.height());
    const qreal baseline = layout.count.top() + number.ascent();
    qreal right = layout.count.right();
    if (model.quota) {
        const QFontMetricsF target(targetFont());
        layout.target = QRectF(layout.count.right() + kCountSpacing, baseline - target.ascent(),
            target.horizontalAdvance(model.target), target.height());
        right = layout.target.right();
    }
    const qreal left = right + kMediumRowSpacing;
    // A wide count can use up the row; the width then stops at 0 instead of turning negative.
    const qreal width = std::max(rect.right() - left, 0.0);
    const QFont font = viewFont(TextStyle::caption);
    layout.captionLines = wrapText(model.caption, font, width, 1);
    if (model.quota) {
        // The meter stands on the count's baseline, the caption under it.
        layout.meter = QRectF(left, baseline - 5, width, 5);
        layout.caption = QRectF(left, layout.meter.bottom() + kStackSpacing, width, layout.captionLines.lineHeight);
    } else {
        // Subtracting the caption font's own ascent puts its text on the count's baseline.
        layout.caption = QRectF(left, baseline - QFontMetricsF(font).ascent(), width, layout.captionLines.lineHeight);
    }
    // With a quota the caption hangs below the baseline and may reach lower than the count, so the
    // larger bottom counts.
    return std::max(layout.count.bottom(), layout.caption.bottom());
}

void layoutFooter(WidgetContentLayout& layout, const QRectF& rect)
{
    const QFontMetricsF metrics(viewFont(TextStyle::caption2));
    const qreal top = rect.bottom() - metrics.height();
    // The window keeps its width; the sync text gives way.
    const qreal window = std::min(metrics.horizontalAdvance(layout.model.footerWindow), rect.width());
    layout.footerWindow = QRectF(rect.right() - window, top, window, metrics.height());
    // In a width of 300 with a window text of 90, the sync text gets 300 - 90 - 8 = 202.
    const qreal room = std::max(rect.width() - window - kFooterSpacing, 0.0);
    // Shortened with the metrics of the caption2 font, which paintWidgetContent must also draw it
    // in for the text to fit. The full text stays in the model.
    layout.footerSyncShown = metrics.elidedText(layout.model.footerSync, Qt::ElideRight, room);
    layout.footerSync = QRectF(rect.left(), top, room, metrics.height());
}

void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
    Qt::Alignment alignment = Qt::AlignLeft)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine), text);
}

VeskChart largeChart(const DashboardSnapshot::Widget& panel)
{
    // Painting and accessible items both build their chart here, so they cannot drift apart in
    // style or points.
    VeskChart chart;
    chart.points = panel.points;
    chart.style = panel.chartStyle;
    chart.unit = fromView(panel.unit());
    chart.showsAverage = false;
    chart.averageLabel = viewText("Average");
    chart.compact = true;
    return chart;
}

// The medium size's week strip, or the large size's chart or calendar grid (nothing without points).
enum class Body { strip, none, grid, chart };

// paintBody and bodyItems both switch on this answer, so they agree on what the body is. A medium
// widget without points is still a strip, for which layoutWeekStrip returns no cells.
Body bodyOf(const DashboardSnapshot::Widget& panel, WidgetSize size)
{
    if (size == WidgetSize::medium)
        return Body::strip;
    if (panel.points.empty())
        return Body::none;
    return panel.chartStyle == ChartStyle::grid ? Body::grid : Body::chart;
}

void paintBody(QPainter& painter, const QRectF& rect, const DashboardSnapshot::Widget& panel, WidgetSize size,
    const ViewContext& context)
{
    const QString unit = fromView(panel.unit());
    switch (bodyOf(panel, size)) {
    case Body::strip:
        // The tile height keeps its default, on which the body height in layoutWidgetContent is
        // based.
        paintWeekStrip(painter, rect, WeekStrip {panel.points, unit}, context);
        break;
    case Body::none:
        break;
    case Body::grid:
        paintCalendarGrid(painter, rect, CalendarGrid {panel.points, unit}, context);
        break;
    case Body::chart:
        paintVeskChart(painter, rect, largeChart(panel), context);
        break;
    }
}

std::vector<AccessibleItem> bodyItems(
    const QRectF& rect, const DashboardSnapshot::Widget& panel, WidgetSize size, const ViewContext& context)
{
    const QString unit = fromView(panel.unit());
    switch (bodyOf(panel, size)) {
    case Body::strip:
        return weekStripItems(rect, WeekStrip {panel.points, unit}, context);
    case Body::none:
        break;
    case Body::grid:
        return calendarGridItems(rect, CalendarGrid {panel.points, unit}, context);
    case Body::chart:
        return veskChartItems(rect, largeChart(panel), context);
    }
    return {};
}

} // namespace

WidgetContentModel widgetContentModel(const WidgetContent& content, const ViewContext& context)
{
    WidgetContentModel model;
    const auto& snapshot = content.snapshot;
    // Worked out before the state is chosen, so the note can stand under a message as well as
    // under the normal layout.
    model.mismatch
        = BuildStamp::differs(snapshot ? snapshot->writerBuild : std::optional<BuildStamp>(), content.reader);
    if (snapshot && snapshot->tier != SnapshotTier::notConfigured) {
        if (const auto panel = snapshot->widget(content.size)) {
            // Contributions are shown without a token; another metric asks for one. The panel
            // stays unset in that case, so nothing may read it outside the layout state.
            if (snapshot->tier != SnapshotTier::token && panel->metric != Metric::contributions) {
                model.state = WidgetContentState::tokenNeeded;
                model.title = viewText("%1 needs a GitHub token").arg(fromView(title(panel->metric)));
                model.text = viewText("Add one in Settings, or show Contributions instead.");
            } else {
                fillLayout(model, *snapshot, *panel, content, context);
            }
            return model;
        }
    }
    // The missing snapshot is tested first because the next condition reads through it.
    if (!snapshot) {
        model.state = WidgetContentState::noData;
        model.title = viewText("No data yet");
        model.text = viewText("Open Veskograph to fill this in.");
    } else if (snapshot->tier != SnapshotTier::notConfigured) {
        // Reached when the snapshot is configured but holds no panel for this size.
        model.state = WidgetContentState::updateApp;
        model.title = viewText("Update Veskograph");
        model.text = viewText("Open the app to refresh this widget.");
    } else {
        model.state = WidgetContentState::notConfigured;
        model.title = viewText("Veskograph");
        model.text = viewText("Open the app and enter a GitHub username.");
    }
    return model;
}

WidgetContentLayout layoutWidgetContent(const QRectF& rect, const WidgetContent& content, const ViewContext& context)
{
    WidgetContentLayout layout;
    layout.model = widgetContentModel(content, context);
    const auto& model = layout.model;
    const qreal width = std::max(rect.width(), 0.0);
    QRectF area(rect.topLeft(), QSizeF(width, std::max(rect.height(), 0.0)));

    if (model.mismatch) {
        // The note is placed first and cut off the bottom of the area, so everything laid out
        // afterwards ends above it.
        layout.noteLines = wrapText(mismatchText(), viewFont(TextStyle::caption2), width, 2, kNoteMinimumScale);
        layout.note = QRectF(area.left(), area.bottom() - layout.noteLines.height(), width, layout.noteLines.height());
        // With an area from 0 to 138 and a note 24 high, the note starts at 114 and the area now
        // ends at 110. The lower bound keeps the area's height from going negative.
        area.setBottom(std::max(layout.note.top() - kStackSpacing, area.top()));
    }

    if (model.state != WidgetContentState::layout) {
        // The icon at the top, the texts pushed to the bottom.
        layout.icon = QRectF(area.left(), area.top(), kIconSide, kIconSide);
        // Built from the bottom up: the title is placed above the text's top, so the text has to
        // be wrapped and measured first.
        layout.textLines = wrapText(model.text, viewFont(TextStyle::caption), width, 3);
        layout.text = QRectF(area.left(), area.bottom() - layout.textLines.height(), width, layout.textLines.height());
        layout.titleLines = wrapText(model.title, viewFont(TextStyle::headline), width, 2);
        layout.title = QRectF(area.left(), layout.text.top() - kStackSpacing - layout.titleLines.height(), width,
            layout.titleLines.height());
        return layout;
    }

    const WidgetSize size = content.size;
    const qreal spacing = layoutSpacing(size);
    const qreal headlineBottom
        = size == WidgetSize::medium ? layoutMediumHeadline(layout, area) : layoutStackedHeadline(layout, area, size);
    if (size == WidgetSize::small) {
        // The small size has neither a footer nor a body, only this line at the bottom of the
        // area.
        const qreal height = QFontMetricsF(viewFont(TextStyle::caption2)).height();
        layout.syncLine = QRectF(area.left(), area.bottom() - height, width, height);
        return layout;
    }
    layoutFooter(layout, area);
    // Read from the footer's rectangle, so layoutFooter has to run before this.
    const qreal bodyBottom = layout.footerWindow.top() - spacing;
    if (size == WidgetSize::medium) {
        // The same sum as weekStripHeight for the default tile height; the 3 must match the label
        // spacing in WeekStrip.cpp. The strip hangs from the footer upwards, whatever the
        // headline's height.
        const qreal height = kWeekStripTileHeight + 3 + weekdayLabelHeight();
        layout.body = QRectF(area.left(), bodyBottom - height, width, height);
    } else {
        // The large body fills what is left between headline and footer, down to a height of 0
        // when they meet.
        const qreal top = headlineBottom + spacing;
        layout.body = QRectF(area.left(), top, width, std::max(bodyBottom - top, 0.0));
    }
    return layout;
}

void paintWidgetContent(QPainter& painter, const QRectF& rect, const WidgetContent& content, const ViewContext& context)
{
    const WidgetContentLayout layout = layoutWidgetContent(rect, content, context);
    const auto& model = layout.model;
    const SystemColors& system = context.system();
    // The pen and font change several times below; the matching restore hands the painter back as
    // it came.
    painter.save();

    if (model.state != WidgetContentState::layout) {
        const QColor icon = context.isFullColor() ? toQColor(context.appearance().accentText) : QColor(Qt::white);
        paintIcon(painter, layout.icon, Icon::gauge, icon);
        // drawTextLines takes no colour, so the pen has to be set before each call.
        painter.setPen(system.primary);
        drawTextLines(painter, layout.title, layout.titleLines);
        painter.setPen(system.secondary);
        drawTextLines(painter, layout.text, layout.textLines);
    } else {
        drawLine(painter, layout.count, model.count, numberFont(content.size), system.primary);
        if (model.quota) {
            drawLine(painter, layout.target, model.target, targetFont(), system.secondary);
            // The meter's height comes from the layout, 6 when stacked and 5 in the medium size,
            // so one call serves both.
            paintQuotaMeter(painter, layout.meter,
                QuotaMeter {model.quota->count, model.quota->target, layout.meter.height()}, context);
        }
        painter.setPen(system.secondary);
        drawTextLines(painter, layout.caption, layout.captionLines);

        const QFont small = viewFont(TextStyle::caption2);
        if (content.size == WidgetSize::small) {
            // The sync line is shortened only here, unlike the footer's, which the layout has
            // already cut; the accessible item keeps the full line.
            drawLine(painter, layout.syncLine,
                QFontMetricsF(small).elidedText(model.syncLine, Qt::ElideRight, layout.syncLine.width()), small,
                system.secondary);
        } else {
            // The panel can be read without a test because fillLayout sets it together with the
            // layout state.
            paintBody(painter, layout.body, *model.panel, content.size, context);
            drawLine(painter, layout.footerSync, layout.footerSyncShown, small, system.secondary);
            drawLine(painter, layout.footerWindow, model.footerWindow, small, system.secondary);
        }
    }

    // Outside the branches above, since the note goes with each state.
    if (model.mismatch) {
        painter.setPen(system.secondary);
        drawTextLines(painter, layout.note, layout.noteLines);
    }
    painter.restore();
}

std::vector<AccessibleItem> widgetContentItems(
    const QRectF& rect, const WidgetContent& content, const ViewContext& context)
{
    const WidgetContentLayout layout = layoutWidgetContent(rect, content, context);
    const auto& model = layout.model;
    std::vector<AccessibleItem> items;
    const auto add = [&](const QRectF& at, const QString& name) { items.push_back({at, name, false}); };
    if (model.state != WidgetContentState::layout) {
        add(layout.title, model.title);
        add(layout.text, model.text);
    } else {
        // The headline is one element.
        const QString count = model.quota ? model.count + QLatin1Char(' ') + model.target : model.count;
        // The count's box joined with the caption's also spans the target and the meter between
        // them.
        add(layout.count.united(layout.caption), count + QStringLiteral(", ") + model.caption);
        if (content.size == WidgetSize::small) {
            add(layout.syncLine, model.syncLine);
        } else {
            // Given the same body rectangle as paintBody, so each day's item matches its drawing.
            const auto body = bodyItems(layout.body, *model.panel, content.size, context);
            items.insert(items.end(), body.begin(), body.end());
            // Uses the full sync text, so a footer shortened on screen is still read out whole.
            add(layout.footerSync.united(layout.footerWindow),
                model.footerSync + QStringLiteral(", ") + model.footerWindow);
        }
    }
    if (model.mismatch)
        add(layout.note, mismatchText());
    return items;
}

QSizeF widgetFrameSize(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small:
        return {170, 170};
    case WidgetSize::medium:
        return {364, 170};
    case WidgetSize::large:
        break;
    }
    // Large leaves the switch and ends here, so the function returns a size for whatever value
    // comes in.
    return {364, 382};
}

QColor tertiaryFill(const QPalette& desktop)
{
    return SystemColors::of(paletteIsDark(desktop)).tertiaryFill;
}

WidgetLook widgetLook(std::optional<AppearanceMode> appearance, const QPalette& desktop)
{
    if (appearance == AppearanceMode::light)
        return {false, toQColor(VeskTheme::lightBackground)};
    if (appearance == AppearanceMode::dark)
        return {true, toQColor(VeskTheme::darkBackground)};
    // Without a fixed light or dark choice, both the darkness and the background follow the
    // desktop's palette.
    return {paletteIsDark(desktop), tertiaryFill(desktop)};
}

void paintWidget(QPainter& painter, const QRectF& frame, const WidgetContent& content, const ViewContext& context)
{
    // The margin is taken off all four sides here, so callers pass the full frame.
    // WidgetContentView::accessibleItems repeats this inset and must change with it.
    paintWidgetContent(
        painter, frame.adjusted(kWidgetMargin, kWidgetMargin, -kWidgetMargin, -kWidgetMargin), content, context);
}

QImage renderWidget(
    const WidgetContent& content, const ViewContext& context, const QColor& background, qreal devicePixelRatio)
{
    // The image has the size of the whole frame, so it is painted with paintWidget, which applies
    // the margin, rather than with paintWidgetContent.
    return renderImage(widgetFrameSize(content.size), devicePixelRatio, paintWidget, content, context, background);
}

} // namespace vesk
