/*
 * Works out how a timeline entry looks and draws it, either into an image or in a live view. Both
 * routes take theme and background from widgetEntryStyle and data from widgetEntryContent, so a
 * rendered picture and a window agree. The view keeps its current entry and the style derived from
 * it. A new snapshot goes through restyle() before the content gets its data, while a new date on
 * the same snapshot skips both.
 */
#include "widget/VeskographWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "model/BuildStamp.h"
#include "theme/ColorTheme.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace VeskographWidget {

QString displayName()
{
    return QCoreApplication::translate("vesk::widget", "Veskograph");
}

QString description()
{
    return QCoreApplication::translate(
        "vesk::widget", "Your daily vesk, quantified. Set up each size in Veskograph's Widgets tab.");
}

QUrl url()
{
    return QUrl(QStringLiteral("veskograph://open"));
}

} // namespace VeskographWidget

ViewContext WidgetEntryStyle::context() const
{
    ViewContext context = ViewContext::standard();
    context.theme = theme;
    context.dark = look.dark;
    context.renderingMode = RenderingMode::fullColor;
    return context;
}

WidgetEntryStyle widgetEntryStyle(const DashboardSnapshot* snapshot, const QPalette& desktop)
{
    const auto appearance = snapshot ? snapshot->appearance : std::nullopt;
    const ColorTheme& theme = snapshot && snapshot->theme ? *snapshot->theme : ColorTheme::standard();
    // Forced is true just for light or dark. A missing appearance or some other value leaves it
    // false, and the view then keeps following the desktop.
    return {theme.resolved(), widgetLook(appearance, desktop),
        appearance == AppearanceMode::light || appearance == AppearanceMode::dark};
}

WidgetContent widgetEntryContent(const SnapshotEntry& entry, WidgetSize size)
{
    // The snapshot is copied into the content, so the content does not depend on the entry staying
    // alive. A null snapshot becomes an empty optional.
    return {entry.snapshot ? std::optional<DashboardSnapshot>(*entry.snapshot) : std::nullopt, size, entry.date,
        BuildStamp::current()};
}

QImage renderWidgetEntry(const SnapshotEntry& entry, WidgetSize size, const QPalette& desktop, qreal devicePixelRatio)
{
    const WidgetEntryStyle style = widgetEntryStyle(entry.snapshot.get(), desktop);
    return renderWidget(widgetEntryContent(entry, size), style.context(), style.look.background, devicePixelRatio);
}

VeskographWidgetView::VeskographWidgetView(WidgetSize size, QWidget* parent)
    : QWidget(parent)
    , size_(size)
    , content_(new WidgetContentView({std::nullopt, size, {}, BuildStamp::current()}, this))
{
    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    restyle();
}

void VeskographWidgetView::setEntry(const SnapshotEntry& entry)
{
    // This compares pointers, not contents, so equal data in another allocation takes the full
    // path below. It has to be computed before entry_ is overwritten.
    const bool sameSnapshot = entry.snapshot == entry_.snapshot;
    entry_ = entry;
    if (sameSnapshot) {
        content_->setNow(entry.date);
        return;
    }
    // Reads the snapshot out of entry_, so the assignment above must come first.
    restyle();
    content_->setData(widgetEntryContent(entry_, size_));
}

void VeskographWidgetView::restyle()
{
    // The theme and the palette set below both come from style_, so it is renewed first.
    style_ = widgetEntryStyle(entry_.snapshot.get(), QApplication::palette());
    setVeskTheme(*this, style_.theme);
    // A forced appearance is a palette of that appearance here; without one the application's palette reaches
    // the content unchanged, now and as the desktop changes.
    setPalette(style_.forced ? QPalette(style_.look.background) : QPalette());
    update();
}

bool VeskographWidgetView::event(QEvent* event)
{
    // The desktop's new palette reaches the content by itself; the background follows it here.
    if (event->type() == QEvent::ApplicationPaletteChange && !style_.forced)
        style_.look = widgetLook(std::nullopt, QApplication::palette());
    return QWidget::event(event);
}

QSize VeskographWidgetView::sizeHint() const
{
    return widgetFrameSize(size_).toSize();
}

void VeskographWidgetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), style_.look.background);
}

} // namespace vesk
