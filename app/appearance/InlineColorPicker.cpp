/*
 * Edits a bound colour through three doubles that the picker owns and that its field and hue bar
 * change by reference. A click, drag or key step writes them, repaints and calls back into
 * commitHSB(), which converts them to RGB, writes the binding and calls refresh(). Return in the
 * hex field writes the binding directly, then takes the same refresh(). That step compares the
 * binding with the colour last seen and derives the doubles again only when they no longer produce
 * it.
 */
#include "app/appearance/InlineColorPicker.h"

#include "app/common/BoxLayouts.h"
#include <algorithm>
#include <array>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "theme/HsbColor.h"
#include "views/TextStyle.h"
#include "views/ViewContext.h"

namespace vesk {

namespace {

constexpr qreal kWidth = 220;
constexpr qreal kFieldHeight = 140;
constexpr qreal kBarHeight = 14;
constexpr qreal kHueThumb = kBarHeight + 4;
constexpr qreal kFieldThumb = 14;
// Every row of the picker leaves this much room at its sides, so the thumbs can overhang their tracks.
constexpr int kSideMargin = 9;
constexpr int kSpacing = 10;

QColor pureHue(double hue)
{
    return toQColor(HsbColor {hue, 1, 1}.rgb());
}

// Red, yellow, green, cyan, blue, magenta, red, made once.
const QGradientStops& spectrum()
{
    static const QGradientStops stops = [] {
        QGradientStops made;
        for (int i = 0; i <= 6; ++i)
            made.append({i / 6.0, pureHue(i / 6.0)});
        return made;
    }();
    return stops;
}

// Screen readers see the hue bar and the field as sliders with increase and decrease actions.
class AdjustableAccessible final : public QAccessibleWidget {
public:
    explicit AdjustableAccessible(AdjustableControl* control)
        : QAccessibleWidget(control, QAccessible::Slider)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return control()->valueText();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& action) override
    {
        if (action == increaseAction())
            control()->increment();
        else if (action == decreaseAction())
            control()->decrement();
    }

private:
    AdjustableControl* control() const { return static_cast<AdjustableControl*>(widget()); }
};

QAccessibleInterface* adjustableAccessible(const QString& className, QObject* object)
{
    // Qt passes the meta-object's class name, namespace included, so renaming or moving either
    // class means changing these strings too. The match is also what makes the cast below valid.
    if (className == QLatin1String("vesk::HueBar") || className == QLatin1String("vesk::SaturationBrightnessField"))
        return new AdjustableAccessible(static_cast<AdjustableControl*>(object));
    return nullptr;
}

void installAdjustableAccessible()
{
    static const bool installed = (QAccessible::installFactory(&adjustableAccessible), true);
    (void)installed;
}

double clamped01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

void paintColorSwatch(
    QPainter& painter, const QRectF& rect, const ThemeColor& color, const QColor& text, qreal borderOpacity)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(color));
    painter.drawRoundedRect(rect, 5, 5);
    QColor border = text;
    border.setAlphaF(borderOpacity);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-wide pen straddles its path, so the border is inset by half its width, and the radius
    // drops from 5 to 4.5 to stay concentric with the fill.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
    painter.restore();
}

AdjustableControl::AdjustableControl(const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
{
    installAdjustableAccessible();
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
}

void AdjustableControl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        increment();
        return;
    case Qt::Key_Down:
    case Qt::Key_Left:
        decrement();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Keeps a reference to the caller's hue, so that double must outlive the bar. The hue is written
// before changed is called, so the callback reads the new value.
HueBar::HueBar(double& hue, std::function<void()> changed, QWidget* parent)
    : AdjustableControl(tr("Hue"), parent)
    , hue_(hue)
    , changed_(std::move(changed))
{
    setFixedSize(sizeHint());
}

QRectF HueBar::track() const
{
    return {kSideMargin, (height() - kBarHeight) / 2, width() - 2.0 * kSideMargin, kBarHeight};
}

QString HueBar::valueText() const
{
    // Steps round the wheel can end a rounding error short of a full turn, which reads as 0.
    return tr("%1 degrees").arg(InlineColorPicker::shownWhole(hue_, 360) % 360);
}

void HueBar::increment()
{
    // Goes up 10 degrees and wraps: 0.99 + 0.0278 + 1 is 2.0178, which fmod brings to 0.0178.
    hue_ = std::fmod(hue_ + 1.0 / 36 + 1, 1.0);
    update();
    changed_();
}

void HueBar::decrement()
{
    // fmod keeps the sign of its dividend, so the added 1 prevents a negative hue: from 0, one
    // step down gives 0.9722.
    hue_ = std::fmod(hue_ - 1.0 / 36 + 1, 1.0);
    update();
    changed_();
}

QSize HueBar::sizeHint() const
{
    return {static_cast<int>(kWidth) + 2 * kSideMargin, static_cast<int>(kHueThumb)};
}

void HueBar::setFrom(double x)
{
    const QRectF bar = track();
    // A hue of 1 would read as 0 degrees, since 360 % 360 is 0. With the cap, the right end of the
    // track reads as 359.
    hue_ = std::min(clamped01((x - bar.left()) / bar.width()), 0.999);
    update();
    changed_();
}

void HueBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setFrom(event->position().x());
}

void HueBar::mouseMoveEvent(QMouseEvent* event)
{
    // The pressed widget keeps receiving moves outside its bounds, so x may be off the track;
    // setFrom() clamps it.
    if (event->buttons() & Qt::LeftButton)
        setFrom(event->position().x());
}

void HueBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = track();
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    fill.setStops(spectrum());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);

    const QRectF thumb(
        bar.left() + hue_ * bar.width() - kHueThumb / 2, (height() - kHueThumb) / 2, kHueThumb, kHueThumb);
    painter.setBrush(QColor(0, 0, 0, 77));
    painter.drawEllipse(thumb.adjusted(-1, -1, 1, 1));
    painter.setBrush(pureHue(hue_));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(thumb.adjusted(1, 1, -1, -1));
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(thumb.adjusted(-0.75, -0.75, 0.75, 0.75));
    }
}

// The hue is only read here, for painting, so whoever changes it must also repaint this field.
SaturationBrightnessField::SaturationBrightnessField(
    const double& hue, double& saturation, double& brightness, std::function<void()> changed, QWidget* parent)
    : AdjustableControl(tr("Brightness"), parent)
    , hue_(hue)
    , saturation_(saturation)
    , brightness_(brightness)
    , changed_(std::move(changed))
{
    setFixedSize(sizeHint());
}

QRectF SaturationBrightnessField::area() const
{
    const qreal top = kFieldThumb / 2;
    return {kSideMargin, top, width() - 2.0 * kSideMargin, height() - 2 * top};
}

QString SaturationBrightnessField::valueText() const
{
    return tr("%1 percent").arg(InlineColorPicker::shownWhole(brightness_, 100));
}

void SaturationBrightnessField::increment()
{
    // Stops at the ends instead of wrapping: 0.98 + 0.05 becomes 1. The callback still runs when
    // nothing changed, and commitHSB() then returns early.
    brightness_ = clamped01(brightness_ + 0.05);
    update();
    changed_();
}

void SaturationBrightnessField::decrement()
{
    brightness_ = clamped01(brightness_ - 0.05);
    update();
    changed_();
}

QSize SaturationBrightnessField::sizeHint() const
{
    return {static_cast<int>(kWidth) + 2 * kSideMargin, static_cast<int>(kFieldHeight + kFieldThumb)};
}

void SaturationBrightnessField::setFrom(QPointF at)
{
    const QRectF field = area();
    saturation_ = clamped01((at.x() - field.left()) / field.width());
    // y grows downwards, so the fraction is flipped: a pointer a quarter of the way down gives
    // brightness 0.75.
    brightness_ = 1 - clamped01((at.y() - field.top()) / field.height());
    update();
    changed_();
}

void SaturationBrightnessField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setFrom(event->position());
}

void SaturationBrightnessField::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        setFrom(event->position());
}

void SaturationBrightnessField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field = area();
    QPainterPath clip;
    clip.addRoundedRect(field, 6, 6);
    painter.save();
    painter.setClipPath(clip);
    // Three layers make the field: the pure hue, white fading out to the right for saturation,
    // then black fading in downwards for brightness. Black has to come last, or the bottom left
    // corner would be white.
    painter.fillRect(field, pureHue(hue_));
    QLinearGradient white(field.topLeft(), field.topRight());
    white.setColorAt(0, Qt::white);
    white.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(field, white);
    QLinearGradient black(field.topLeft(), field.bottomLeft());
    black.setColorAt(0, QColor(0, 0, 0, 0));
    black.setColorAt(1, Qt::black);
    painter.fillRect(field, black);
    // Drops the rounded clip, so the thumb can overhang the field's edge.
    painter.restore();

    const QPointF centre(field.left() + saturation_ * field.width(), field.top() + (1 - brightness_) * field.height());
    const QRectF thumb(centre.x() - kFieldThumb / 2, centre.y() - kFieldThumb / 2, kFieldThumb, kFieldThumb);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 102), 3));
    // Both rings have their outer edge on the thumb's rectangle. The dark one is 3 wide and the
    // white one 2, so 1 of dark shows inside the white and sets it off against light colours.
    painter.drawEllipse(thumb.adjusted(1.5, 1.5, -1.5, -1.5));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(thumb.adjusted(1, 1, -1, -1));
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1.5));
        painter.drawRoundedRect(field.adjusted(-1, -1, 1, 1), 7, 7);
    }
}

namespace {

// The bound colour beside the hex field.
class ColorPreview final : public QWidget {
public:
    explicit ColorPreview(std::function<ThemeColor()> color)
        : color_(std::move(color))
    {
        setFixedSize(32, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintColorSwatch(painter, QRectF(rect()), color_(), palette().windowText().color(), 0.2);
    }

private:
    std::function<ThemeColor()> color_;
};

} // namespace

InlineColorPicker::InlineColorPicker(ColorBinding color, QWidget* parent)
    : QWidget(parent)
    , color_(std::move(color))
{
    auto* column = columnLayout(this, 0);
    column->setSizeConstraint(QLayout::SetFixedSize);

    field_ = new SaturationBrightnessField(hue_, saturation_, brightness_, [this] { commitHSB(); });
    column->addWidget(field_);
    // The thumbs' room above and below their tracks counts towards the spacing.
    column->addSpacing(std::max(0, kSpacing - static_cast<int>(kFieldThumb / 2) - 2));
    // The field paints the hue, so it is repainted even when commitHSB() returns early, as it does
    // for a grey, whose RGB is the same at any hue.
    hueBar_ = new HueBar(hue_, [this] {
        field_->update();
        commitHSB();
    });
    column->addWidget(hueBar_);
    column->addSpacing(kSpacing - 2);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    row->setSpacing(8);
    preview_ = new ColorPreview([this] { return color_.get(); });
    row->addWidget(preview_);
    hexField_ = new QLineEdit;
    hexField_->setPlaceholderText(QStringLiteral("#RRGGBB"));
    hexField_->setAccessibleName(tr("Hex"));
    QFont mono = viewFont(TextStyle::body);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    hexField_->setFont(mono);
    connect(hexField_, &QLineEdit::returnPressed, this, [this] { applyHexText(); });
    row->addWidget(hexField_, 1);
    column->addLayout(row);
    setFixedWidth(static_cast<int>(kWidth) + 2 * kSideMargin);

    seen_ = color_.get();
    syncFromColor();
}

QString InlineColorPicker::hexText() const
{
    return hexField_->text();
}

int InlineColorPicker::shownWhole(double value, double scale)
{
    // Floors rather than rounds, so 0.299 at scale 100 shows 29. The 1e-9 makes up for binary
    // error: 0.29 × 100 comes out just below 29 and would otherwise show 28.
    return static_cast<int>(std::floor(value * scale + 1e-9));
}

void InlineColorPicker::refresh()
{
    const ThemeColor now = color_.get();
    // Nothing is touched while the colour is unchanged, so a refresh leaves text being typed in
    // the hex field alone.
    if (now == seen_)
        return;
    seen_ = now;
    colorChanged(now);
}

ThemeColor InlineColorPicker::rgbFromHSB() const
{
    return HsbColor {hue_, saturation_, brightness_}.rgb();
}

void InlineColorPicker::syncFromColor()
{
    const ThemeColor color = color_.get();
    const HsbColor hsb = HsbColor::of(color);
    // A grey or black has no hue of its own, so the last one is kept: entering #808080 leaves the
    // hue thumb where it was.
    if (hsb.saturation > 0.001 && hsb.brightness > 0.001)
        hue_ = hsb.hue;
    saturation_ = hsb.saturation;
    brightness_ = hsb.brightness;
    setHexText(QString::fromStdString(color.hexString()));
    field_->update();
    hueBar_->update();
}

void InlineColorPicker::commitHSB()
{
    const ThemeColor rgb = rgbFromHSB();
    // Different doubles can give the same RGB: at brightness 0, moving the hue still gives black.
    // The binding is then left unwritten, while the doubles keep the new position.
    if (rgb == color_.get())
        return;
    color_.set(rgb);
    refresh();
}

void InlineColorPicker::applyHexText()
{
    if (const auto parsed = ThemeColor::fromHexString(hexField_->text().toStdString())) {
        color_.set(*parsed);
        refresh();
    }
    // Runs for unparsable input too, which is replaced by the bound colour; a valid entry is
    // rewritten in the form hexString() gives.
    setHexText(QString::fromStdString(color_.get().hexString()));
}

void InlineColorPicker::colorChanged(const ThemeColor& to)
{
    // After an edit made here the doubles already give this colour and are kept. Deriving them
    // again would lose position: RGB black, for one, cannot carry the saturation the thumb stands
    // at.
    if (rgbFromHSB() != to)
        syncFromColor();
    setHexText(QString::fromStdString(to.hexString()));
    preview_->update();
}

void InlineColorPicker::setHexText(const QString& text)
{
    // setText() moves the cursor to the end and clears the undo history, so equal text is not set
    // again.
    if (hexField_->text() != text)
        hexField_->setText(text);
}

} // namespace vesk
