/*
 * Shows a list of notice texts, each in a row of its own beside an information icon. Setting new
 * notices rebuilds the rows, unless the texts are unchanged. The list also watches its labels'
 * focus events and paints the focus ring itself, since the ring lies partly outside the label that
 * has the focus.
 */
#include "app/dashboard/NoticeList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "views/Shapes.h"
#include "views/TextStyle.h"

namespace vesk {

NoticeList::NoticeList(QWidget* parent)
    : QWidget(parent)
{
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
}

void NoticeList::setNotices(const std::vector<std::string>& notices)
{
    // Keeping the rows when nothing changed preserves a reader's focus and text selection across
    // repeated updates.
    if (notices == notices_ && rows_->count() == static_cast<int>(notices.size()))
        return;
    notices_ = notices;
    // takeAt only detaches the layout item. The row widget is still a child of this list and must
    // be deleted separately, which also deletes its icon and label.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont callout = viewFont(TextStyle::callout);
    for (const auto& notice : notices) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new IconView(Icon::info, Tone::secondary, QFontMetrics(callout).ascent() + 1), 0, Qt::AlignTop);
        auto* text = new WrappingLabel(QString::fromStdString(notice));
        text->setFont(callout);
        // Reachable by Tab, so that a problem's text can be read out and copied.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setFocusPolicy(Qt::StrongFocus);
        text->installEventFilter(this);
        setTone(*text, Tone::secondary);
        line->addWidget(text, 1);
        rows_->addWidget(row);
    }
}

bool NoticeList::eventFilter(QObject* watched, QEvent* event)
{
    // A label's focus change does not repaint its parent, so the list asks for it here. The event
    // is only observed and still reaches the label.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::eventFilter(watched, event);
}

void NoticeList::paintEvent(QPaintEvent*)
{
    // A label draws no focus of its own: the ring goes round the focused notice's text.
    if (!window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    for (const WrappingLabel* label : labels()) {
        if (!label->hasFocus())
            continue;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The label sits inside a row widget, so its origin is mapped to the list's coordinates. A
        // label of 200 by 16 gets a ring of 206 by 20.
        const QRect text(label->mapTo(this, QPoint(0, 0)), label->size());
        paintFocusRing(
            painter, QRectF(text).adjusted(-3, -2, 3, 2), 4, palette().color(QPalette::Active, QPalette::Highlight));
    }
}

std::vector<WrappingLabel*> NoticeList::labels() const
{
    const auto found = findChildren<WrappingLabel*>();
    return {found.begin(), found.end()};
}

} // namespace vesk
