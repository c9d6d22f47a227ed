/*
 * Draws a capsule that names the data source and opens a popover with the tokens behind it. Both
 * widgets read the same model only in their refresh methods, and refreshing the badge passes on to
 * a popover that exists. A click toggles the popover, which is created anew for each opening,
 * placed, shown, and deleted by Qt once closed. The badge keeps a plain pointer to it and clears
 * that pointer when the popover is destroyed. The manage action runs through the badge, which
 * closes the popover before calling out.
 */
#include "app/dashboard/ConnectionBadge.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/common/ChildSignals.h"
#include "app/common/GlassLooks.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/dashboard/TokenSummaryRow.h"
#include "app/model/AppModel.h"
#include "views/Icons.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"

namespace vesk {

namespace {

constexpr int kDetailsWidth = 320;
constexpr int kDetailsPadding = 14;
constexpr int kBadgePaddingX = 8;
constexpr int kBadgePaddingY = 3;
constexpr int kIconGap = 4;
constexpr int kGapBelowBadge = 4;

QFont badgeFont()
{
    return viewFont(TextStyle::caption, QFont::Medium);
}

int badgeIconSide()
{
    // The icon is as tall as the font's ascent, so it scales with the caption text.
    return QFontMetrics(badgeFont()).ascent();
}

} // namespace

ConnectionDetails::ConnectionDetails(const AppModel& model, std::function<void()> manage, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , model_(model)
{
    // A window does not take over its parent's font and palette unless this is set.
    setAttribute(Qt::WA_WindowPropagation);
    // Closing is also the end of the object: Qt schedules its deletion, and the badge learns of it
    // through destroyed().
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::NoFrame); // painted below, with an edge that shows on a dark window too
    setFixedWidth(kDetailsWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kDetailsPadding, kDetailsPadding, kDetailsPadding, kDetailsPadding);
    column->setSpacing(12);
    // The layout keeps the popup at its size hint, so it grows and shrinks as token rows come and
    // go.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QVBoxLayout;
    header->setSpacing(2);
    summary_ = new QLabel;
    summary_->setTextFormat(Qt::PlainText);
    summary_->setFont(viewFont(TextStyle::headline));
    header->addWidget(summary_);
    explanation_ = new WrappingLabel;
    explanation_->setFont(viewFont(TextStyle::callout));
    // The inner width is 320 - 2 * 14 = 292; fixing it gives the wrapping text a definite width to
    // measure its lines at.
    explanation_->setFixedWidth(kDetailsWidth - 2 * kDetailsPadding);
    setTone(*explanation_, Tone::secondary);
    header->addWidget(explanation_);
    column->addLayout(header);

    rowsBox_ = new QWidget;
    rowsBox_->setFixedWidth(kDetailsWidth - 2 * kDetailsPadding);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(10);
    column->addWidget(rowsBox_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    manage_ = new QPushButton(tr("Manage in Settings"));
    connect(manage_, &QPushButton::clicked, this, [manage = std::move(manage)] { manage(); });
    buttons->addWidget(manage_);
    column->addLayout(buttons);
    refresh();
}

QString ConnectionDetails::explanationFor(bool hasTokens, const std::string& account)
{
    const QString login = QString::fromStdString(account);
    // Missing tokens are tested first, so a known account without tokens gets the public-profile
    // text and not the one about counted tokens.
    if (!hasTokens)
        return tr("Contributions for @%1 come from the public profile. Add a token to count PRs.").arg(login);
    if (!account.empty())
        return tr("Tokens owned by @%1 are counted. Values stay in the keyring.").arg(login);
    return tr("Waiting for GitHub to confirm who owns your tokens.");
}

void ConnectionDetails::refresh()
{
    summary_->setText(QString::fromStdString(model_.connectionSummary()));
    explanation_->setText(explanationFor(!model_.tokens().empty(), model_.account()));
    // The rows are rebuilt rather than updated. Deleting a widget also takes it out of
    // rowsLayout_, and the vector is emptied before new rows go in, so rows() holds no dead
    // pointers once this method returns.
    for (TokenSummaryRow* row : rows_)
        delete row;
    rows_.clear();
    for (const auto& entry : model_.tokens()) {
        auto* row = new TokenSummaryRow(model_, entry);
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
    // A hidden box takes neither height nor spacing in the column, so without tokens there is no
    // gap above the button.
    rowsBox_->setVisible(!rows_.empty());
    adjustSize();
}

QString ConnectionDetails::summary() const
{
    return summary_->text();
}

QString ConnectionDetails::explanation() const
{
    return explanation_->text();
}

QColor ConnectionDetails::edgeColor() const
{
    return viewContext(*this).dark ? QColor(255, 255, 255, 72) : QColor(0, 0, 0, 56);
}

void ConnectionDetails::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Raised a little above a dark window, and edged in either appearance.
    const bool dark = viewContext(*this).dark;
    const QColor window = palette().color(QPalette::Window);
    painter.fillRect(rect(), dark ? window.lighter(125) : window);
    painter.setPen(QPen(edgeColor(), 1));
    // The half-pixel inset centres the one-pixel pen on the outermost pixels; on the bare
    // rectangle half of the line would fall outside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ConnectionDetails::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void ConnectionDetails::mousePressEvent(QMouseEvent* event)
{
    // A press outside closes the popover; on the badge that opened it, the press must not reach the badge
    // afterwards, or its click would open the popover again.
    if (!rect().contains(event->position().toPoint())) {
        const QWidget* badge = parentWidget();
        const bool onBadge
            = badge != nullptr && badge->rect().contains(badge->mapFromGlobal(event->globalPosition().toPoint()));
        // Set on each outside press, in both directions: a press on the badge is swallowed, while
        // one elsewhere may still be replayed to the widget under it.
        setAttribute(Qt::WA_NoMouseReplay, onBadge);
    }
    // The base class closes a popup on a press outside its rectangle, so the replay attribute has
    // to be set before this call.
    QFrame::mousePressEvent(event);
}

ConnectionBadge::ConnectionBadge(const AppModel& model, std::function<void()> manage, QWidget* parent)
    : QAbstractButton(parent)
    , model_(model)
    , manage_(std::move(manage))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(tr("Show where the data comes from"));
    setAccessibleDescription(tr("Shows the tokens feeding the data"));
    connect(this, &QAbstractButton::clicked, this, [this] { setPresented(!isPresented()); });
    refresh();
}

// The details are a child: they go after the members their slots read.
ConnectionBadge::~ConnectionBadge()
{
    detachChildSignals(*this);
}

void ConnectionBadge::refresh()
{
    usable_ = model_.tokenUsable();
    const QString summary = QString::fromStdString(model_.connectionSummary());
    // The text decides the size hint, so the layout is asked to measure again only when it
    // changes.
    if (summary != text()) {
        setText(summary);
        updateGeometry();
    }
    setAccessibleName(tr("Connection: %1").arg(summary));
    if (details_ != nullptr)
        details_->refresh();
    // Repaints even for an unchanged text, because usable_ alone switches the icon and the
    // colours.
    update();
}

bool ConnectionBadge::isPresented() const
{
    // Visibility counts as well as the pointer: a closed popover exists until its deferred
    // deletion runs.
    return details_ != nullptr && details_->isVisible();
}

void ConnectionBadge::setPresented(bool presented)
{
    // Makes repeated calls harmless; without it a second call with true would create another
    // popover.
    if (presented == isPresented())
        return;
    if (!presented) {
        if (details_ != nullptr)
            details_->close();
        return;
    }
    auto* details = new ConnectionDetails(
        model_,
        [this] {
            // Deletion after close() is deferred, so the button and this callback outlive the call
            // that closes their popover.
            setPresented(false);
            // A copy: what it opens may replace the badge.
            const auto manage = manage_;
            if (manage)
                manage();
        },
        this);
    // The comparison matters when the popover is reopened before the old one is deleted: the late
    // signal must not clear the pointer to the new one.
    connect(details, &QObject::destroyed, this, [this, details] {
        if (details_ == details)
            details_ = nullptr;
    });
    details_ = details;
    place(*details);
    details->show();
    // Focus goes to the button, so the popover can be used from the keyboard at once.
    details->manageButton().setFocus();
}

void ConnectionBadge::place(ConnectionDetails& details) const
{
    // The size must be settled first, since both the centring and the screen limits depend on it.
    details.adjustSize();
    const QSize size = details.size();
    // Centres the popover under the badge: for a badge 120 wide and a popover 320 wide, x is 60 -
    // 160 = -100, which is 100 pixels left of the badge's edge.
    QPoint at = mapToGlobal(QPoint(width() / 2 - size.width() / 2, height() + kGapBelowBadge));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // On a screen area from 0 to 1919, a popover 320 wide starts at 1599 at the latest, so
        // 1700 becomes 1599. The inner max keeps the upper bound from falling below the lower one,
        // which std::clamp forbids; a popover wider than the screen starts at its left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    details.move(at);
}

QSize ConnectionBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    // The same paddings, icon side and gap are laid out again in paintEvent, so a change to one
    // must be made in both or the text is clipped.
    return {kBadgePaddingX * 2 + badgeIconSide() + kIconGap + metrics.horizontalAdvance(text()),
        kBadgePaddingY * 2 + metrics.height()};
}

void ConnectionBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewContext context = viewContext(*this);
    const QColor foreground = toneColor(usable_ ? Tone::accentText : Tone::secondary, context);
    const QColor tint = usable_ ? toQColor(context.appearance().accent) : context.system().secondary;
    paintGlassCapsule(painter, QRectF(rect()), tint);

    const QFontMetrics metrics(badgeFont());
    const int side = badgeIconSide();
    const QRectF icon(kBadgePaddingX, (height() - side) / 2.0, side, side);
    paintIcon(painter, icon, usable_ ? Icon::key : Icon::person, foreground);
    painter.setFont(badgeFont());
    painter.setPen(foreground);
    const QRect textRect(kBadgePaddingX + side + kIconGap, 0, width() - kBadgePaddingX * 2 - side - kIconGap, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        QPen ring(toQColor(context.appearance().accent), 1.5);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // The inset is half of the 1.5 pen, which keeps the whole ring inside the widget. A badge
        // 20 high gives a ring rectangle 18.5 high with a corner radius of 9.25, and so round
        // ends.
        const QRectF inside = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.drawRoundedRect(inside, inside.height() / 2, inside.height() / 2);
    }
}

} // namespace vesk
