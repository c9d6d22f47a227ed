#include "app/common/GitHubPages.h"

#include <string>

#include <QDesktopServices>
#include <QFocusEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "app/common/Tone.h"
#include "views/ControlStyle.h"
#include "views/Shapes.h"
#include "views/ThemeEnvironment.h"

#include "github/GitHubHosts.h"
#include "platform/WebAddress.h"

namespace vesk {

namespace {

constexpr int kRingRoom = 3; // around the text, for the focus ring
constexpr qreal kRingRadius = 4;

// A label holding one link. Qt stops twice on such a label (the label, then its link) and Return does nothing at
// the first stop; reached by Tab or Backtab, this one selects its link at once, so it is one stop that Return opens.
// The link is drawn in the appearance's accent text colour, written into the text itself: Qt colours a link once,
// from the application's palette of that moment, and never again. With the keyboard on the link, the label draws
// the accent ring the other controls have in place of Qt's dotted outline.
class PageLink final : public QLabel {
public:
    PageLink(const QString& title, const QUrl& page, QWidget* parent)
        : QLabel(parent)
        , title_(title)
        , page_(page)
    {
        setProperty(kDrawsOwnTextFocusProperty, true);
        setContentsMargins(kRingRoom, kRingRoom, kRingRoom, kRingRoom);
        restyle();
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QLabel::event(event);
        if (changesLook(*event))
            restyle();
        return handled;
    }
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus() || !hasSelectedText())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSize text = sizeHint().shrunkBy(contentsMargins());
        const QRect around = QStyle::alignedRect(layoutDirection(), alignment(), text, contentsRect())
                                 .marginsAdded(QMargins(kRingRoom, kRingRoom, kRingRoom, kRingRoom));
        paintFocusRing(painter, QRectF(around), kRingRadius, color_);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QLabel::focusInEvent(event);
        if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) && !hasSelectedText())
            QLabel::focusNextPrevChild(true);
    }
    // Tab and Backtab leave the label: walking its one link would hold Backtab there for good (back from the link
    // to the bare label, then round to the link again).
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    void restyle()
    {
        const QColor color = toneColor(Tone::accentText, viewContext(*this));
        if (color == color_ && !text().isEmpty())
            return;
        color_ = color;
        setText(QStringLiteral("<a href=\"%1\" style=\"color: %2\">%3</a>")
                    .arg(page_.toString().toHtmlEscaped(), color.name(), title_.toHtmlEscaped()));
    }

    QString title_;
    QUrl page_;
    QColor color_;
};

QUrl webPage(std::string_view path)
{
    return QUrl(QString::fromStdString(std::string(GitHubHosts::kWebBaseURL) + std::string(path)), QUrl::StrictMode);
}

} // namespace

const QUrl& TokenPages::newFineGrainedTokenPage()
{
    static const QUrl page = webPage("/settings/personal-access-tokens/new");
    return page;
}

const QUrl& TokenPages::fineGrainedTokensPage()
{
    static const QUrl page = webPage("/settings/personal-access-tokens");
    return page;
}

const QUrl& TokenPages::classicTokensPage()
{
    static const QUrl page = webPage("/settings/tokens");
    return page;
}

bool openGitHubPage(const QUrl& page)
{
    const auto checked = WebAddress::gitHubPage(page.toString(QUrl::FullyEncoded).toStdString());
    return checked && QDesktopServices::openUrl(*checked);
}

QLabel* makeGitHubPageLink(const QString& title, const QUrl& page, QWidget* parent)
{
    auto* link = new PageLink(title, page, parent);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setFocusPolicy(Qt::StrongFocus);
    link->setAccessibleName(title);
    QObject::connect(link, &QLabel::linkActivated, link, [page] { openGitHubPage(page); });
    return link;
}

} // namespace vesk
