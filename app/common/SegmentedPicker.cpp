#include "app/common/SegmentedPicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "views/ViewContext.h"

namespace vesk {

namespace {

// A segment; the chosen one is filled with the accent (the palette's highlight, which the theme tints) so that it
// stands out in either appearance.
class Segment final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!isChecked()) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QColor fill = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight);
        QColor text = toThemeColor(fill).prefersLightText() ? QColor(Qt::white) : QColor(Qt::black);
        if (!isEnabled())
            text.setAlphaF(0.6F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, this->text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(3, 3, -3, -3);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

} // namespace

SegmentedPicker::SegmentedPicker(const QString& title, const QStringList& segments, QWidget* parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
{
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < segments.size(); ++i) {
        auto* button = new Segment(segments[i]);
        button->setCheckable(true);
        button->setAccessibleDescription(title);
        group_->addButton(button, i);
        row->addWidget(button);
    }
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedPicker::chosen);
    setStretching(false);
}

int SegmentedPicker::current() const
{
    return group_->checkedId();
}

void SegmentedPicker::setCurrent(int index)
{
    if (QAbstractButton* button = group_->button(index))
        button->setChecked(true);
}

QAbstractButton& SegmentedPicker::segment(int index) const
{
    return *group_->button(index);
}

int SegmentedPicker::count() const
{
    return static_cast<int>(group_->buttons().size());
}

void SegmentedPicker::setStretching(bool stretching)
{
    for (QAbstractButton* button : group_->buttons())
        button->setSizePolicy(stretching ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizePolicy(stretching ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace vesk
