#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>

#include "github/GitHubHosts.h"
#include "github/HTTPTransport.h"
#include "github/PullRequestFetch.h"
#include "github/SearchRateLimiter.h"
#include "github/SearchResponse.h"
#include "model/AccessToken.h"
#include "model/CalendarDay.h"
#include "model/Instant.h"
#include "model/PullRequestRecord.h"
#include "text/Json.h"

namespace vesk {

// The one door to GitHub: login check, the common request settings and status check, the two GraphQL questions
// (token owner, contribution calendar), the public contributions page, and the pull-request searches paced by
// the shared search rate limiter. It keeps nothing between calls and retries nothing.
//
// Every operation runs on the calling (sync) thread and blocks while its requests are in flight. A stop request
// reaches every limiter wait and every request: the operation then throws `Cancelled`. Every other failure is a
// `GitHubError`.
//
// Copies share the transport and the limiter. The clock dates "Retry-After" delays and rate-limit holds.
class GitHubClient {
public:
    using Calendar = std::unordered_map<CalendarDay, std::int64_t>;
    using Clock = std::function<Instant()>;

    static constexpr int searchResultCap = 1000;
    static constexpr Seconds requestTimeout {60};
    // The longest span of one contribution-calendar query: 364 days.
    static constexpr Seconds calendarWindow {31'449'600};
    static constexpr int resultsPerPage = 100;
    // Windows longer than this are halved while their searches report more than the cap.
    static constexpr Seconds shortestSplitWindow {3600};

    GitHubClient(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<SearchRateLimiter> searchLimiter,
        GitHubHosts hosts = GitHubHosts::production(), Clock now = &currentInstant);

    const std::shared_ptr<HTTPTransport>& transport() const { return transport_; }
    const std::shared_ptr<SearchRateLimiter>& searchLimiter() const { return searchLimiter_; }
    const GitHubHosts& hosts() const { return hosts_; }

    static bool isValidLogin(std::string_view login);

    // The login of the token's owner, exactly as GitHub sent it.
    std::string viewerLogin(const std::string& token, std::stop_token stop = {}) const;
    // Contribution counts per day over [from, to], asked in windows of at most 364 days; where two windows share
    // a day the later one's count wins. Nothing is sent when `from` is not earlier than `to`. Does not check the
    // login (the caller does).
    Calendar contributionCalendar(
        const std::string& login, const std::string& token, Instant from, Instant to, std::stop_token stop = {}) const;
    // The counts of the public contributions page, fetched without any token.
    Calendar profileCalendar(const std::string& login, std::stop_token stop = {}) const;

    // The pull requests opened in [from, to], and those merged in it that were opened before it.
    PullRequestFetch authoredPullRequests(
        const std::string& login, const AccessToken& token, Instant from, Instant to, std::stop_token stop = {}) const;
    // The pull requests updated in [since, to].
    PullRequestFetch updatedPullRequests(
        const std::string& login, const AccessToken& token, Instant since, Instant to, std::stop_token stop = {}) const;

    // One windowed search ("created", "merged" or "updated"), halving the window while it reports more than the
    // cap and is longer than an hour. Records in page order, not deduplicated.
    PullRequestFetch searchWindow(const std::string& login, const AccessToken& token, std::string_view field,
        Instant from, Instant to, std::string_view extra, std::stop_token stop = {}) const;
    // One page of an issue search, after the limiter lets it through; the limiter sees the reply's rate-limit
    // headers whatever its status, and keeps both by the token's id.
    SearchResponse searchPage(
        const std::string& query, const AccessToken& token, int page, std::stop_token stop = {}) const;
    // One hit as a record; malformedResponse for a hit that is not a pull request or has no repository address.
    static PullRequestRecord record(const SearchResponse::Item& item);

    // The query text "author:LOGIN type:pr FIELD:FROM..TO[ EXTRA]".
    static std::string searchQuery(
        std::string_view login, std::string_view field, Instant from, Instant to, std::string_view extra);

    // The settings every API request carries: the Bearer token, the GitHub media type and API version, and the
    // user agent. A token holding white space or a control character is never put in a header: unauthorized.
    static void applyCommonHeaders(HTTPRequest& request, const std::string& token);
    // The status check every reply passes before its body is read.
    void validate(const HTTPReply& reply) const;

private:
    // Every request goes through here: none at all while the hosts carry a refusal (offline).
    HTTPReply send(const HTTPRequest& request, std::stop_token stop) const;
    void requireUsableHosts() const;
    // One GraphQL exchange: the reply's payload when it carries no errors.
    template <typename Payload>
    Payload graphQL(
        const std::string& query, const Json& variables, const std::string& token, std::stop_token stop) const;

    std::shared_ptr<HTTPTransport> transport_;
    std::shared_ptr<SearchRateLimiter> searchLimiter_;
    GitHubHosts hosts_;
    Clock now_;
};

} // namespace vesk
