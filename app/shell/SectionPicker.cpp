#include "app/shell/SectionPicker.h"

#include <algorithm>

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include "app/shell/Appearance.h"
#include "model/Density.h"

namespace vesk {

namespace {

constexpr qreal kTrackRadius = 6;
constexpr int kHorizontalPadding = 14;
constexpr int kVerticalPadding = 5;
constexpr int kInset = 2;

// One segment: its title on the track, filled with the highlight colour while checked.
class Segment : public QToolButton {
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override
    {
        const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
        return {text.width() + 2 * (kHorizontalPadding + kInset), text.height() + 2 * (kVerticalPadding + kInset)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The ring shows where the keyboard is, not where the last click was.
    void focusInEvent(QFocusEvent* event) override
    {
        keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QToolButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        keyboardFocus_ = false;
        QToolButton::focusOutEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF inner = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
        const QPalette& colors = palette();
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.color(QPalette::Highlight));
            painter.drawRoundedRect(inner, kTrackRadius - kInset, kTrackRadius - kInset);
        } else if (underMouse() || isDown()) {
            QColor hover = colors.color(QPalette::ButtonText);
            hover.setAlphaF(isDown() ? 0.16f : 0.08f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(hover);
            painter.drawRoundedRect(inner, kTrackRadius - kInset, kTrackRadius - kInset);
        }
        if (hasFocus() && keyboardFocus_) {
            QPen ring(colors.color(QPalette::Highlight), 1.5);
            painter.setPen(ring);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(
                inner.adjusted(0.75, 0.75, -0.75, -0.75), kTrackRadius - kInset, kTrackRadius - kInset);
        }
        painter.setPen(colors.color(isChecked() ? QPalette::HighlightedText : QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool keyboardFocus_ = false;
};

} // namespace

SectionPickerBase::SectionPickerBase(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(tr("Section"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new Segment(this);
        button->setText(titles[i]);
        button->setAccessibleName(titles[i]);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFont(controlFont(Density::comfortable));
        connect(button, &QToolButton::clicked, this, [this, i] { emit chosen(i); });
        row->addWidget(button);
        segments_.append(button);
    }
    // Segments of one width, like a segmented control's.
    int widest = 0;
    for (const auto* segment : segments_)
        widest = std::max(widest, segment->sizeHint().width());
    for (auto* segment : segments_)
        segment->setFixedWidth(widest);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SectionPickerBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTrackRadius, kTrackRadius);
    // Dividers between two segments that are not filled.
    QColor divider = palette().color(QPalette::Mid);
    painter.setPen(QPen(divider, 1));
    for (int i = 1; i < segments_.size(); ++i) {
        if (i == shown_ || i - 1 == shown_)
            continue;
        const qreal x = segments_[i]->geometry().left() + 0.5;
        painter.drawLine(QPointF(x, height() * 0.25), QPointF(x, height() * 0.75));
    }
}

void SectionPickerBase::showSegment(int index)
{
    shown_ = index >= 0 && index < segments_.size() ? index : -1;
    for (int i = 0; i < segments_.size(); ++i)
        segments_[i]->setChecked(i == shown_);
    update();
}

} // namespace vesk
