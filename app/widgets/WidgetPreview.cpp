/*
 * Draws one widget size inside the application, as a fixed-size card with the widget content laid
 * over it. A snapshot goes both to the content view and to the age timer; the timer asks
 * nextAgeTurn() when the wording next changes and, once that is due, moves only the content's
 * present moment, leaving its data alone.
 */
#include "app/widgets/WidgetPreview.h"

#include <QPainter>
#include <QVBoxLayout>

#include "model/BuildStamp.h"
#include "snapshot/SyncAgeLabel.h"
#include "views/Shapes.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewWidgets.h"
#include "views/WidgetContent.h"

namespace vesk {

namespace {

QString previewName(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small:
        return WidgetPreview::tr("Preview of the small widget");
    case WidgetSize::medium:
        return WidgetPreview::tr("Preview of the medium widget");
    case WidgetSize::large:
        break;
    }
    return WidgetPreview::tr("Preview of the large widget");
}

} // namespace

// The initialisers after clock_ use the member, since the parameter of that name differs and has
// been moved from; clock_ must therefore stay declared before content_ and age_.
WidgetPreview::WidgetPreview(WidgetSize size, std::function<Instant()> clock, QWidget* parent)
    : QWidget(parent)
    , size_(size)
    , clock_(std::move(clock))
    , content_(new WidgetContentView({std::nullopt, size, clock_(), BuildStamp::current()}, this))
    , age_(clock_, &WidgetPreview::nextAgeTurn, this)
{
    setFixedSize(widgetFrameSize(size).toSize());
    setAccessibleName(previewName(size));
    // A picture only: a press, the pointer and its tooltips reach what lies beneath (the content's own too).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    connect(&age_, &SyncLineTimer::due, this, [this](std::optional<Instant>, Instant now) { content_->setNow(now); });
}

void WidgetPreview::setSnapshot(const DashboardSnapshot& snapshot)
{
    // The content is replaced as a whole, so the clock is read afresh here.
    content_->setData({snapshot, size_, clock_(), BuildStamp::current()});
    age_.setSynced(snapshot.lastSuccessfulSync);
}

QSize WidgetPreview::sizeHint() const
{
    return widgetFrameSize(size_).toSize();
}

std::optional<Instant> WidgetPreview::nextAgeTurn(std::optional<Instant> synced, Instant now)
{
    // The second mark is the next turn: two marks {a, b} give b, while a list with only {a} means
    // no further turn and gives none.
    const auto marks = SyncAgeLabel::updates(synced, now, 1);
    if (marks.size() < 2)
        return std::nullopt;
    return marks[1];
}

void WidgetPreview::paintEvent(QPaintEvent*)
{
    const SystemColors& system = viewContext(*this).system();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    painter.fillPath(roundedRect(frame, kCornerRadius), system.tertiaryFill);
    strokeInside(painter, frame, kCornerRadius, QPen(system.separator, 1));
}

} // namespace vesk
