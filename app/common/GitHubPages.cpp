#include "app/common/GitHubPages.h"

#include <string>

#include <QDesktopServices>

#include "github/GitHubHosts.h"
#include "platform/WebAddress.h"

namespace vesk {

namespace {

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

} // namespace vesk
