#include "app/common/InfoButton.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "app/common/TextEditing.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

constexpr int kPadding = 14;
constexpr int kSpacing = 8;
constexpr int kGap = 4; // between the button's bottom edge and the popover
constexpr int kSymbolSide = 16;

} // namespace

InfoPopover::InfoPopover(const QString& title, const std::vector<Paragraph>& paragraphs, QWidget* anchor)
    : QFrame(anchor, Qt::Popup)
    , anchor_(anchor)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    for (const Paragraph& paragraph : paragraphs) {
        auto* label = new QLabel(paragraph.text, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        label->setFont(viewFont(TextStyle::callout,
            paragraph.look == Paragraph::Look::heading ? std::optional(QFont::DemiBold) : std::nullopt));
        if (paragraph.look == Paragraph::Look::note)
            setTone(*label, Tone::secondary);
        column->addWidget(label);
    }
    // Fixed width, padding included; the height grows with the wrapped text instead of cutting it off.
    fixToWidth(*this, kWidth);
}

void InfoPopover::showBelowAnchor()
{
    const QPoint bottom = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, anchor_->height()));
    QPoint at(bottom.x() - width() / 2, bottom.y() + kGap);
    if (const QScreen* shown = anchor_->screen()) {
        const QRect screen = shown->availableGeometry();
        at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - width() + 1)));
        at.setY(std::min(at.y(), std::max(screen.top(), screen.bottom() - height() + 1)));
    }
    move(at);
    show();
}

void InfoPopover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void InfoPopover::mousePressEvent(QMouseEvent* event)
{
    // A press on the button that opened it closes it and must not reach the button again, which would open it
    // anew.
    if (!rect().contains(event->position().toPoint())
        && anchor_->rect().contains(anchor_->mapFromGlobal(event->globalPosition().toPoint())))
        setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

InfoButton::InfoButton(const QString& title, const QStringList& paragraphs, QWidget* parent)
    : InfoButton(
        title,
        [&paragraphs] {
            std::vector<Paragraph> plain;
            for (const QString& text : paragraphs)
                plain.push_back({text, Paragraph::Look::regular});
            return plain;
        }(),
        parent)
{ }

InfoButton::InfoButton(const QString& title, std::vector<Paragraph> paragraphs, QWidget* parent)
    : SymbolButton(Icon::question, Tone::secondary, kSymbolSide, parent)
    , title_(title)
    , paragraphs_(std::move(paragraphs))
{
    setAutoRaise(true);
    setToolTip(title_);
    setAccessibleName(title_);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::clicked, this, &InfoButton::toggle);
}

bool InfoButton::isOpen() const
{
    const InfoPopover* shown = popover_.data();
    return shown != nullptr && shown->isVisible();
}

InfoPopover* InfoButton::popover() const
{
    return isOpen() ? popover_.data() : nullptr;
}

void InfoButton::toggle()
{
    if (isOpen())
        close();
    else
        open();
}

void InfoButton::open()
{
    if (isOpen())
        return;
    endTextEditing();
    auto* shown = new InfoPopover(title_, paragraphs_, this);
    popover_ = shown;
    shown->showBelowAnchor();
    emit opened();
}

void InfoButton::close()
{
    if (InfoPopover* shown = popover_.data())
        shown->close();
}

} // namespace vesk
