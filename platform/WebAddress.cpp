/*
 * Reads addresses strictly with QUrl; gitHubPage takes what strict accepts and narrows it further.
 */
#include "platform/WebAddress.h"

#include <QString>

#include "text/Text.h"

namespace vesk::WebAddress {

std::optional<QUrl> strict(std::string_view text)
{
    if (!text::isValidUtf8(text))
        return std::nullopt;
    const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> gitHubPage(std::string_view text)
{
    auto url = strict(text);
    if (!url || url->scheme() != QLatin1String("https") || url->host() != QLatin1String("github.com")
        || (url->port() != -1 && url->port() != 443) || !url->path().startsWith(QLatin1Char('/')))
        return std::nullopt;
    return url;
}

} // namespace vesk::WebAddress
