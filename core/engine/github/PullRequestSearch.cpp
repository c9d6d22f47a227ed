// The pull-request searches of GitHubClient: query text, paging, halving of windows over the result cap, and
// the turning of hits into records.
#include <charconv>
#include <string>

#include "github/GitHubClient.h"
#include "github/GitHubError.h"
#include "github/GitHubStatusCheck.h"

namespace vesk {

namespace {

// Percent-encoding of a query value: everything but the unreserved characters, so that "+", "&", "=" and "#"
// can never change the query's meaning.
std::string percentEncoded(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Worst case: every byte becomes three characters.
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // The cast keeps bytes above 0x7F from turning into negative table indexes where char is
        // signed: 0xC3 gives the indexes 12 and 3, hence "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// "X-RateLimit-Remaining" as a decimal integer with an optional sign; anything else is none.
std::optional<std::int64_t> remainingCount(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    std::string_view digits(*text);
    // One sign at most: from_chars reads a "-" itself but never a "+".
    if (digits.front() == '+') {
        // With the plus gone, a lone "+", "+-5" and "++5" must be refused here, because from_chars
        // would read the "-5" as a valid number.
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-' || digits.front() == '+')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Comparing the end pointer refuses trailing text: "12x" parses as 12 but stops before the
    // "x".
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

// Gives plain text that searchPage percent-encodes later, so encoding anything here would encode
// it twice. A non-empty extra is appended as one more space-separated qualifier.
std::string GitHubClient::searchQuery(
    std::string_view login, std::string_view field, Instant from, Instant to, std::string_view extra)
{
    std::string query = "author:" + std::string(login) + " type:pr " + std::string(field) + ":" + iso8601Text(from)
        + ".." + iso8601Text(to);
    if (!extra.empty())
        query += " " + std::string(extra);
    return query;
}

PullRequestFetch GitHubClient::authoredPullRequests(
    const std::string& login, const AccessToken& token, Instant from, Instant to, std::stop_token stop) const
{
    if (!isValidLogin(login))
        throw GitHubError::invalidLogin();
    // Two searches cover the window: pull requests opened in it, and those merged in it but opened
    // before it. The created qualifier on the second keeps it from fetching again what the first
    // already returns.
    auto opened = searchWindow(login, token, "created", from, to, "", stop);
    auto mergedEarlier = searchWindow(login, token, "merged", from, to, "created:<" + iso8601Text(from), stop);
    return PullRequestFetch::merged({std::move(opened), std::move(mergedEarlier)});
}

PullRequestFetch GitHubClient::updatedPullRequests(
    const std::string& login, const AccessToken& token, Instant since, Instant to, std::stop_token stop) const
{
    if (!isValidLogin(login))
        throw GitHubError::invalidLogin();
    // Even a single fetch goes through merged, which drops repeated ids and sorts by creation;
    // searchWindow does neither.
    return PullRequestFetch::merged({searchWindow(login, token, "updated", since, to, "", stop)});
}

// Asks for page one first, since only its total count tells whether the window fits under the
// result cap. A window that fits is paged to its end; one that does not is halved recursively
// until each part fits or is too short to split. Records come back unsorted and possibly repeated,
// so callers pass them through merged. An exception from any page abandons the whole search.
PullRequestFetch GitHubClient::searchWindow(const std::string& login, const AccessToken& token, std::string_view field,
    Instant from, Instant to, std::string_view extra, std::stop_token stop) const
{
    const std::string query = searchQuery(login, field, from, to, extra);
    SearchResponse first = searchPage(query, token, 1, stop);

    const Seconds span = to - from;
    // A window over the cap but no longer than shortestSplitWindow falls through: it is read up to
    // the cap and marked incomplete. This also bounds the recursion.
    if (first.total_count > searchResultCap && span > shortestSplitWindow) {
        // The halves fetch their own pages; this page's items are dropped.
        const Instant middle = from + span * 0.5;
        PullRequestFetch result = searchWindow(login, token, field, from, middle, extra, stop);
        // Both ends of a search range are inclusive, so the later half starts a second after the
        // middle: seconds 0 to 7200 become 0 to 3600 and 3601 to 7200.
        PullRequestFetch later = searchWindow(login, token, field, middle + Seconds {1}, to, extra, stop);
        result.records.insert(result.records.end(), std::make_move_iterator(later.records.begin()),
            std::make_move_iterator(later.records.end()));
        result.isIncomplete = result.isIncomplete || later.isIncomplete;
        return result;
    }

    bool incomplete = first.total_count > searchResultCap || first.incomplete_results;
    // Paging stops at the cap even when more hits are reported.
    const std::int64_t limit = std::min<std::int64_t>(first.total_count, searchResultCap);
    std::vector<SearchResponse::Item> items = std::move(first.items);
    if (first.total_count > resultsPerPage) {
        // Rounds up so that a partly filled last page is read too: at 100 per page, 250 hits give
        // (250 + 99) / 100 = 3 pages.
        const auto lastPage = static_cast<int>((limit + resultsPerPage - 1) / resultsPerPage);
        for (int page = 2; page <= lastPage; ++page) {
            SearchResponse next = searchPage(query, token, page, stop);
            incomplete = incomplete || next.incomplete_results;
            items.insert(
                items.end(), std::make_move_iterator(next.items.begin()), std::make_move_iterator(next.items.end()));
        }
    }

    PullRequestFetch result;
    result.isIncomplete = incomplete;
    result.records.reserve(items.size());
    for (const auto& item : items)
        result.records.push_back(record(item));
    return result;
}

// The order matters: the hosts are checked, the limiter grants a slot, the request is sent, the
// limiter learns from the reply's headers, and only then is the reply validated. A reply that
// validate rejects has thus already updated the hold.
SearchResponse GitHubClient::searchPage(
    const std::string& query, const AccessToken& token, int page, std::stop_token stop) const
{
    HTTPRequest request;
    request.method = "GET";
    // Sorting by creation, oldest first, puts a pull request opened during paging at the end,
    // where it does not shift the earlier pages.
    request.url = hosts_.apiBaseURL + "/search/issues?q=" + percentEncoded(query)
        + "&per_page=" + std::to_string(resultsPerPage) + "&page=" + std::to_string(page) + "&sort=created&order=asc";
    request.timeout = requestTimeout;
    applyCommonHeaders(request, token.value());

    // Refused hosts send nothing, so the limiter counts nothing either.
    requireUsableHosts();
    searchLimiter_->acquire(stop, token.id());
    const HTTPReply reply = send(request, stop);

    const auto& response = reply.response;
    const Instant now = now_();
    const auto resetText = response.header("X-RateLimit-Reset");
    // Must come before the Retry-After step below: a reply without a readable remaining count
    // clears the hold, which would wipe one just set from Retry-After.
    searchLimiter_->observe(remainingCount(response.header("X-RateLimit-Remaining")),
        resetText ? rateLimitResetInstant(*resetText, now) : std::nullopt, token.id());
    // A secondary limit names its wait in "Retry-After" rather than in the counters: hold every later search
    // of the process for it as well.
    if (response.status == 403 || response.status == 429)
        if (const auto retryAfter = response.header("Retry-After"))
            if (const auto at = retryAfterInstant(*retryAfter, now))
                searchLimiter_->observe(0, at, token.id());

    validate(reply);
    return wire::decode<SearchResponse>(reply.body);
}

// Takes the repository name from the last two non-empty segments of the address, so
// "repos/octo/app" and "repos/octo/app/" both give "octo/app".
PullRequestRecord GitHubClient::record(const SearchResponse::Item& item)
{
    std::vector<std::string_view> pieces;
    std::string_view address(item.repository_url);
    while (!address.empty()) {
        const auto slash = address.find('/');
        // Without a further slash the position is npos, and substr then yields the whole rest as
        // the last piece.
        const auto piece = address.substr(0, slash);
        if (!piece.empty())
            pieces.push_back(piece);
        if (slash == std::string_view::npos)
            break;
        address.remove_prefix(slash + 1);
    }
    if (pieces.size() < 2)
        throw GitHubError::malformedResponse();
    if (!item.pull_request)
        throw GitHubError::malformedResponse();

    PullRequestRecord out;
    out.id = item.node_id;
    out.number = item.number;
    out.title = item.title;
    out.repository = std::string(pieces[pieces.size() - 2]) + "/" + std::string(pieces.back());
    out.url = item.html_url;
    // A hit that leaves out the draft flag counts as not a draft.
    out.isDraft = item.draft.value_or(false);
    out.createdAt = item.created_at;
    out.mergedAt = item.pull_request->merged_at;
    return out;
}

} // namespace vesk
