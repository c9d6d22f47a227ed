#pragma once

#include <string_view>

#include <QUrl>

class QLabel;
class QWidget;

namespace vesk {

// GitHub's token pages on the web host: https, no query.
namespace TokenPages {

// "/settings/personal-access-tokens/new": where a fine-grained token is created.
const QUrl& newFineGrainedTokenPage();
// "/settings/personal-access-tokens": the fine-grained tokens.
const QUrl& fineGrainedTokensPage();
// "/settings/tokens": the classic tokens.
const QUrl& classicTokensPage();

} // namespace TokenPages

// Opens the page in the user's browser when it is https on the GitHub web host; false (and nothing opened)
// otherwise.
bool openGitHubPage(const QUrl& page);

// A link to the page, reachable by Tab, named by its title for a screen reader; activating it opens the page as
// openGitHubPage() does.
QLabel* makeGitHubPageLink(const QString& title, const QUrl& page, QWidget* parent = nullptr);

} // namespace vesk
