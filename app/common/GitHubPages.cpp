#include "app/common/GitHubPages.h"

#include <string>

#include <QDesktopServices>
#include <QFocusEvent>
#include <QLabel>

#include "github/GitHubHosts.h"
#include "platform/WebAddress.h"

namespace vesk {

namespace {

// A label holding one link. Qt stops twice on such a label (the label, then its link) and Return does nothing at
// the first stop; reached by Tab or Backtab, this one selects its link at once, so it is one stop that Return opens.
class PageLink final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLabel::focusInEvent(event);
        if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) && !hasSelectedText())
            QLabel::focusNextPrevChild(true);
    }
    // Tab and Backtab leave the label: walking its one link would hold Backtab there for good (back from the link
    // to the bare label, then round to the link again).
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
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
    auto* link
        = new PageLink(QStringLiteral("<a href=\"%1\">%2</a>").arg(page.toString(), title.toHtmlEscaped()), parent);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setFocusPolicy(Qt::StrongFocus);
    link->setAccessibleName(title);
    QObject::connect(link, &QLabel::linkActivated, link, [page] { openGitHubPage(page); });
    return link;
}

} // namespace vesk
