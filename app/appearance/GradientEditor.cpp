/*
 * Shows a gradient as a bar with a row of round stops under it, which can be clicked, dragged or
 * moved by assistive tools. Colours and selection come in only through setGradient; user input
 * goes from a stop to the editor and on to the owner's actions_, and the owner hands back the
 * result through setGradient. Stops are identified by position, so stop i paints colours_[i]
 * whichever colour that now is. The stop being edited is kept in the editing_ binding, and
 * syncPopover makes the single popover match it.
 */
#include "app/appearance/GradientEditor.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/appearance/IconPushButton.h"
#include "app/appearance/InlineColorPicker.h"
#include "app/appearance/Popover.h"
#include "app/common/ChildSignals.h"
#include "app/common/TextEditing.h"
#include "app/common/Tone.h"
#include "theme/ColorTheme.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr qreal kStop = 20; // a stop's frame
constexpr qreal kInset = 3; // of an unselected, undragged stop's circle in its frame
constexpr int kShadow = 3; // room round a stop's frame for its drag shadow
constexpr qreal kBarHeight = 28;
// Half of kStop, so the bar begins and ends under the centres of the first and last stops.
constexpr qreal kMargin = 10;
constexpr qreal kSpacing = 4;
constexpr qreal kOuter = 2;
// A press that travels less than this from where it began still counts as a click.
constexpr qreal kDragStart = 3;

QFont legendFont()
{
    return viewFont(TextStyle::caption);
}

qreal legendHeight()
{
    return QFontMetricsF(legendFont()).height();
}

qreal rowTop()
{
    return kOuter + kBarHeight + kSpacing;
}

QString hexOf(const ThemeColor& color)
{
    return QString::fromStdString(color.hexString());
}

// Presents a stop as a selectable button with a press and two move actions, which gives reordering
// a route that needs no dragging.
class StopAccessible final : public QAccessibleWidget {
public:
    explicit StopAccessible(GradientStop* stop)
        : QAccessibleWidget(stop, QAccessible::Button)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return stop()->accessibleLabel();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = stop()->isSelected();
        return state;
    }
    QStringList actionNames() const override { return {pressAction(), moveLeftAction(), moveRightAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            stop()->press();
        else if (action == moveLeftAction())
            stop()->moveLeft();
        else if (action == moveRightAction())
            stop()->moveRight();
    }

    static QString moveLeftAction() { return GradientEditor::tr("Move left"); }
    static QString moveRightAction() { return GradientEditor::tr("Move right"); }

private:
    GradientStop* stop() const { return static_cast<GradientStop*>(widget()); }
};

// Qt offers each factory the object's class name; null means this one does not handle it and lets
// others answer. The cast relies on the name having matched.
QAccessibleInterface* stopAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(GradientStop::staticMetaObject.className()))
        return new StopAccessible(static_cast<GradientStop*>(object));
    return nullptr;
}

// "← Less activity", a flexible space, "More activity →"; one element to a screen reader.
class GradientLegend final : public QWidget {
public:
    GradientLegend()
    {
        setAccessibleName(GradientEditor::tr("Left is less activity, right is more"));
        // Rounded up so that a fractional font height does not cut off the text.
        setFixedHeight(static_cast<int>(std::ceil(legendHeight())));
    }

    static QString lessText() { return GradientEditor::tr("Less activity"); }
    static QString moreText() { return GradientEditor::tr("More activity"); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = toneColor(Tone::secondary, viewContext(*this));
        const QFont font = legendFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(color);
        const qreal side = metrics.ascent();
        const qreal iconTop = (height() - side) / 2;
        constexpr qreal gap = 4;
        const QRectF area = QRectF(rect()).adjusted(kMargin, 0, -kMargin, 0);
        paintIcon(painter, QRectF(area.left(), iconTop, side, side), Icon::arrowLeft, color);
        painter.drawText(area.adjusted(side + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, lessText());
        paintIcon(painter, QRectF(area.right() - side, iconTop, side, side), Icon::arrowRight, color);
        painter.drawText(area.adjusted(0, 0, -side - gap, 0), Qt::AlignRight | Qt::AlignVCenter, moreText());
    }
};

} // namespace

// The content of one stop's popover. index_ is fixed at construction, so editing another stop
// takes a new popover, while show brings the heading, the remove button and the picker up to date
// for the same stop.
class StopPopover final : public Popover {
public:
    StopPopover(GradientStop& stop, ColorBinding color, std::function<void()> remove)
        : Popover(stop, 10)
        , index_(stop.index())
    {
        QVBoxLayout& column = content();
        heading_ = new QLabel;
        heading_->setFont(viewFont(TextStyle::headline));
        column.addWidget(heading_);
        picker_ = new InlineColorPicker(std::move(color));
        column.addWidget(picker_);
        // Destructive: its symbol in the problem colour.
        remove_ = new IconPushButton(GradientEditor::tr("Remove Color"), Icon::trash, Tone::orange);
        connect(remove_, &QPushButton::clicked, this, [remove = std::move(remove)] { remove(); });
        column.addWidget(remove_, 0, Qt::AlignLeft);
    }

    int index() const { return index_; }
    QLabel& heading() const { return *heading_; }
    InlineColorPicker& picker() const { return *picker_; }
    QPushButton& removeButton() const { return *remove_; }

    // Updates the content only and hides QWidget::show in this class; open is what presents the
    // popover. Index 0 of 3 reads "Color 1 of 3", and at minColors removal is disabled with a
    // tooltip saying why.
    void show(int count)
    {
        heading_->setText(GradientEditor::tr("Color %1 of %2").arg(index_ + 1).arg(count));
        const bool removable = count > ColorTheme::minColors;
        remove_->setEnabled(removable);
        remove_->setToolTip(removable
                ? GradientEditor::tr("Remove this color from the gradient")
                : GradientEditor::tr("A gradient needs at least %1 colors").arg(ColorTheme::minColors));
        picker_->refresh();
    }

private:
    int index_;
    QLabel* heading_;
    InlineColorPicker* picker_;
    QPushButton* remove_;
};

GradientStop::GradientStop(GradientEditor& editor, int index)
    : QWidget(&editor)
    , editor_(editor)
    , index_(index)
{
    // A function-local static, so the factory is installed once, with the first stop, rather than
    // once per stop.
    static const bool installed = (QAccessible::installFactory(&stopAccessible), true);
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    // 20 + 2 * 3 = 26 pixels square: the frame plus room for the shadow, which a widget could not
    // paint outside its own bounds.
    setFixedSize(static_cast<int>(kStop) + 2 * kShadow, static_cast<int>(kStop) + 2 * kShadow);
}

bool GradientStop::isSelected() const
{
    return editor_.selection() == index_;
}

bool GradientStop::isDragged() const
{
    return editor_.dragged() == index_;
}

// 20 while selected or dragged, otherwise 14. The mouse hit area uses the same value, so it grows
// and shrinks with the circle.
qreal GradientStop::diameter() const
{
    return isSelected() || isDragged() ? kStop : kStop - 2 * kInset;
}

QString GradientStop::accessibleLabel() const
{
    return GradientEditor::tr("Color %1 of %2, %3")
        .arg(index_ + 1)
        .arg(editor_.count())
        .arg(hexOf(editor_.colors().at(static_cast<std::size_t>(index_))));
}

// The common end of a mouse click, the activation keys and the accessible press action.
void GradientStop::press()
{
    editor_.click(index_);
}

void GradientStop::moveLeft()
{
    if (index_ > 0)
        editor_.move(index_, index_ - 1);
}

void GradientStop::moveRight()
{
    if (index_ + 1 < editor_.count())
        editor_.move(index_, index_ + 1);
}

void GradientStop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal d = diameter();
    // Centred in the 26-pixel widget: a diameter of 14 spans 6 to 20, and one of 20 spans 3 to 23.
    const QRectF circle(kShadow + (kStop - d) / 2, kShadow + (kStop - d) / 2, d, d);
    if (isDragged()) {
        // A soft shadow: rings of falling opacity round the circle.
        painter.setPen(Qt::NoPen);
        for (int ring = kShadow; ring > 0; --ring) {
            // Every disc has the same alpha, 76.5 / 4 cut to 19; the falloff comes from the discs
            // overlapping more towards the circle.
            painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.3 * 255 / (kShadow + 1))));
            painter.drawEllipse(circle.adjusted(-ring, -ring, ring, ring));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(editor_.colors().at(static_cast<std::size_t>(index_))));
    painter.drawEllipse(circle);
    QColor ring = toneColor(Tone::primary, viewContext(*this));
    const qreal width = isSelected() ? 2.5 : 1;
    if (!isSelected())
        ring.setAlphaF(0.25);
    painter.setPen(QPen(ring, width));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen so that the ring's outer edge meets the circle's edge.
    painter.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1.5));
        painter.drawEllipse(circle.adjusted(-2, -2, 2, 2));
    }
}

// Takes only a left press inside the circle. Anything else is ignored, so that Qt passes it to the
// parent, and leaves no press for the move and release handlers to act on.
void GradientStop::mousePressEvent(QMouseEvent* event)
{
    const qreal d = diameter();
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QPointF off = event->position() - centre;
    if (event->button() != Qt::LeftButton || std::hypot(off.x(), off.y()) > d / 2) {
        event->ignore();
        return;
    }
    pressed_ = true;
    dragging_ = false;
    // Global, because the stop itself moves during a drag and local positions would shift along
    // with it.
    pressedAt_ = event->globalPosition();
}

void GradientStop::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    const QPointF moved = event->globalPosition() - pressedAt_;
    // Once set, this holds until release, so dragging back to the start does not turn into a
    // click. Distance counts in both directions, although only the horizontal part moves the stop.
    if (!dragging_ && std::hypot(moved.x(), moved.y()) >= kDragStart)
        dragging_ = true;
    if (dragging_)
        editor_.dragChanged(index_, moved.x());
}

void GradientStop::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without its press (the press closed a popover) does nothing.
    if (!pressed_ || event->button() != Qt::LeftButton)
        return;
    pressed_ = false;
    const qreal translation = event->globalPosition().x() - pressedAt_.x();
    // The flag is cleared before the editor is called, since dragEnded can lead to the stops being
    // updated.
    if (std::exchange(dragging_, false))
        editor_.dragEnded(index_, translation);
    else
        press();
}

void GradientStop::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

GradientEditor::GradientEditor(Binding<std::optional<int>> editing, Actions actions, QWidget* parent)
    : QWidget(parent)
    , editing_(std::move(editing))
    , actions_(std::move(actions))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    legend_ = new GradientLegend;
    legend_->setParent(this);
}

// The popovers are the stops' children: they go after the members their slots read.
GradientEditor::~GradientEditor()
{
    // ~QWidget deletes the stops and their popovers after this class's members have ended, while
    // the connections still stand; the slots would then read popover_ and editing_.
    detachChildSignals(*this);
}

// Brings the widget in line with new colours. Afterwards there is one stop per colour and each
// stop's index equals its place in stops_, which is what lets stops look up their colour by index.
// Existing stops are reused, so a change of colours alone creates and deletes none.
void GradientEditor::setGradient(std::vector<ThemeColor> colors, int selection)
{
    colors_ = std::move(colors);
    selection_ = selection;
    const int n = count();
    // A popover goes before its stop does.
    if (popover_ != nullptr && popover_->index() >= n)
        popover_->close();
    // Later: the call may come from the popover of the stop going away (its "Remove Color").
    while (static_cast<int>(stops_.size()) > n) {
        // Deletion waits for the event loop; hidden, the stop is not painted meanwhile with an
        // index that may lie past the end of colors_.
        stops_.back()->hide();
        stops_.back()->deleteLater();
        stops_.pop_back();
    }
    while (static_cast<int>(stops_.size()) < n) {
        auto* stop = new GradientStop(*this, static_cast<int>(stops_.size()));
        stops_.push_back(stop);
        // A child added to a parent that is already visible stays hidden until shown explicitly.
        stop->show();
    }
    for (GradientStop* stop : stops_) {
        stop->setToolTip(
            tr("%1. Click to change, drag to reorder.").arg(hexOf(colors_[static_cast<std::size_t>(stop->index())])));
        stop->setAccessibleName(stop->accessibleLabel());
        stop->update();
    }
    placeStops();
    // Comes after the stops are complete and placed, because it may open a popover on one of them.
    syncPopover();
    update();
}

// The distance between neighbouring stops: at width 420 with 5 stops, (420 - 20) / 4 = 100. Fewer
// than two stops give 0 rather than a division by zero.
qreal GradientEditor::step() const
{
    return count() >= 2 ? (width() - kStop) / (count() - 1) : 0;
}

// Only the dragged stop leaves its place, and it is held within the row: at width 420 with a step
// of 100, stop 1 dragged by 350 would be at 450 and is kept at 400.
qreal GradientEditor::stopX(int index) const
{
    const qreal x = index * step();
    if (dragged_ != index)
        return x;
    return std::clamp(x + dragOffset_, 0.0, std::max(0.0, width() - kStop));
}

int GradientEditor::dragTarget(int index, qreal translation, qreal step, int count)
{
    // Written as a negation so that NaN is turned away along with zero and the negative step of a
    // very narrow editor.
    if (!(step > 0))
        return index;
    // Rounds to the nearest place: with a step of 100, stop 1 dragged by 160 gives 1 + 2 = 3, and
    // dragged by -250 gives 1 - 3 = -2, which the clamp turns into 0.
    const int target = index + static_cast<int>(std::round(translation / step));
    return std::clamp(target, 0, std::max(0, count - 1));
}

std::optional<int> GradientEditor::popoverStop() const
{
    return popover_ != nullptr ? std::optional<int>(popover_->index()) : std::nullopt;
}

InlineColorPicker* GradientEditor::popoverPicker() const
{
    return popover_ != nullptr ? &popover_->picker() : nullptr;
}

QPushButton* GradientEditor::removeButton() const
{
    return popover_ != nullptr ? &popover_->removeButton() : nullptr;
}

QLabel* GradientEditor::popoverHeading() const
{
    return popover_ != nullptr ? &popover_->heading() : nullptr;
}

QWidget* GradientEditor::popover() const
{
    return popover_;
}

QSize GradientEditor::sizeHint() const
{
    // From the top: outer margin, bar, gap, stops, gap, legend, outer margin. resizeEvent places
    // the legend by the same constants.
    return {420, static_cast<int>(std::ceil(2 * kOuter + kBarHeight + kStop + 2 * kSpacing + legendHeight()))};
}

QSize GradientEditor::minimumSizeHint() const
{
    return {200, sizeHint().height()};
}

void GradientEditor::resizeEvent(QResizeEvent*)
{
    placeStops();
    legend_->setGeometry(0, static_cast<int>(rowTop() + kStop + kSpacing), width(), legend_->height());
}

QRectF GradientEditor::bar() const
{
    return {kMargin, kOuter, width() - 2 * kMargin, kBarHeight};
}

void GradientEditor::paintEvent(QPaintEvent*)
{
    if (colors_.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = bar();
    QLinearGradient fill(area.topLeft(), area.topRight());
    // A single colour is handled apart because the even spacing below divides by the count less
    // one.
    if (colors_.size() == 1) {
        fill.setColorAt(0, toQColor(colors_[0]));
    } else {
        for (std::size_t i = 0; i < colors_.size(); ++i)
            fill.setColorAt(static_cast<qreal>(i) / static_cast<qreal>(colors_.size() - 1), toQColor(colors_[i]));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(area, 6, 6);
    QColor border = toneColor(Tone::primary, viewContext(*this));
    border.setAlphaF(0.15);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
}

void GradientEditor::placeStops()
{
    for (GradientStop* stop : stops_) {
        // stopX gives the left edge of the 20-pixel frame; the widget starts kShadow further out
        // on each side.
        stop->move(static_cast<int>(std::round(stopX(stop->index()))) - kShadow, static_cast<int>(rowTop()) - kShadow);
        if (dragged_ == stop->index())
            stop->raise();
        stop->update();
    }
}

void GradientEditor::click(int index)
{
    endTextEditing();
    actions_.select(index);
    setEditing(index);
}

// Closes any popover before moving the stop, then records the offset for stopX. The order of the
// colours stays as it is until dragEnded.
void GradientEditor::dragChanged(int index, qreal translation)
{
    setEditing(std::nullopt);
    dragged_ = index;
    dragOffset_ = translation;
    placeStops();
}

void GradientEditor::dragEnded(int index, qreal translation)
{
    const int target = dragTarget(index, translation, step(), count());
    dragged_.reset();
    dragOffset_ = 0;
    placeStops();
    // Selected before the move, so that the dragged colour is the selected one when the owner
    // reorders.
    actions_.select(index);
    move(index, target);
}

void GradientEditor::move(int from, int to)
{
    // Read before the action, which may call back into setGradient and change both selection_ and
    // the number of stops; the range check below covers that as well.
    const bool focused = stop(from).hasFocus();
    actions_.move(from, to);
    // Stops are places, not colours: the keyboard focus goes with the moved colour to where the owner selected it.
    if (focused && selection_ >= 0 && selection_ < count())
        stop(selection_).setFocus(Qt::OtherFocusReason);
}

void GradientEditor::setEditing(std::optional<int> index)
{
    editing_.set(index);
    // Called directly, so the popover follows even if the owner does not answer the write with
    // setGradient.
    syncPopover();
}

// Closes, opens or updates the popover to match editing_; an index outside the gradient counts as
// nothing being edited. Switching stops relies on close having cleared popover_ through the closed
// slot, as the next block opens a new popover only when there is none.
void GradientEditor::syncPopover()
{
    const std::optional<int> editing = editing_.get();
    const bool wanted = editing && *editing >= 0 && *editing < count();
    if (popover_ != nullptr && (!wanted || popover_->index() != *editing))
        popover_->close();
    if (wanted && popover_ == nullptr) {
        const int i = *editing;
        auto* popover = new StopPopover(stop(i), actions_.color(i), [this, i] { actions_.remove(i); });
        connect(popover, &QObject::destroyed, this, [this, popover] {
            if (popover_ == popover)
                popover_ = nullptr;
        });
        connect(popover, &Popover::closed, this, [this, popover, i] {
            if (popover_ == popover)
                popover_ = nullptr;
            // Clears the binding only if it still names this stop. When editing switches from stop
            // 2 to 4, closing the popover of 2 finds 4 there and leaves it alone.
            if (editing_.get() == i)
                editing_.set(std::nullopt);
        });
        // Set before opening, so that a nested syncPopover finds this popover instead of making a
        // second one.
        popover_ = popover;
        popover->show(count());
        popover->open();
        popover->picker().field().setFocus();
    } else if (popover_ != nullptr) {
        popover_->show(count());
    }
}

} // namespace vesk
