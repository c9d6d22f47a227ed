#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/CalendarDay.h"
#include "model/Instant.h"
#include "support/FakeGitHub.h"
#include "support/ProfilePages.h"

namespace vesk::testing {

// One pull request of a simulated account, with GitHub's whole-second times.
struct SimulatedPullRequest {
    std::string nodeID;
    std::int64_t number = 0;
    std::string title;
    std::string repository; // "owner/name"
    bool draft = false;
    Instant createdAt {};
    std::optional<Instant> mergedAt;
    Instant updatedAt {};
};

// What the issue search understood of a "q": "author:LOGIN type:pr FIELD:FROM..TO", optionally followed by
// "created:<BEFORE". Ranges are inclusive at whole seconds, as GitHub's are.
struct SimulatedSearchQuery {
    std::string author;
    std::string field; // "created", "merged" or "updated"
    Instant from {};
    Instant to {};
    std::optional<Instant> createdBefore;

    static std::optional<SimulatedSearchQuery> parse(std::string_view q);
    bool matches(const SimulatedPullRequest& pullRequest) const;
};

// GitHub's behaviour behind a FakeGitHub, where the client depends on it:
// - POST /graphql on the API host: the viewer query (by the Bearer token's owner) and the contribution-calendar
//   query (days of the asked range, grouped in weeks from Sunday; a range longer than 364 days is refused with
//   a GraphQL error, an unknown login answers "user": null with a NOT_FOUND error), errors with status 200;
// - GET /users/{login}/contributions on the web host: a contributions page shaped like GitHub's;
// - GET /search/issues on the API host: q, per_page, page, sort and order; the account's pull requests in
//   creation order, paged, with the real total_count above the 1000-result cap and 422 for pages beyond it;
// - the search rate limit: 30 requests per token per minute counted from the first request of a minute, with
//   X-RateLimit-Limit/-Remaining/-Reset/-Used/-Resource on every search reply and 403 once none remain;
// - scripted faults for the next searches: primary limits (403 or 429 with remaining 0), secondary limits (403
//   with Retry-After), 5xx replies, replies that take simulated time, and replies that never come.
// Times come from the server's clock (share a FakeClock with the code under test). Unknown tokens get 401.
class SimulatedGitHub {
public:
    struct SearchFault {
        enum class Kind { primaryLimit, secondaryLimit, serverError, slow, hold, reply };
        Kind kind = Kind::serverError;
        std::int64_t status = 502;
        Seconds resetIn {60}; // primaryLimit: time until X-RateLimit-Reset
        std::string retryAfter = "30"; // secondaryLimit: the Retry-After text
        Seconds takes {0}; // slow: simulated time the reply takes
        FakeGitHub::Reply reply; // reply: sent as it stands (rate-limit headers added)

        static SearchFault primaryLimit(std::int64_t status = 403, Seconds resetIn = Seconds {60});
        static SearchFault secondaryLimit(std::string retryAfter);
        static SearchFault serverError(std::int64_t status);
        static SearchFault slow(Seconds takes);
        static SearchFault hold();
        static SearchFault scripted(FakeGitHub::Reply reply);
    };

    static constexpr int searchLimitPerMinute = 30;
    static constexpr Seconds longestCalendarRange {31'449'600};

    explicit SimulatedGitHub(FakeGitHub& server);
    // Takes its handlers off the server, once the requests they are answering are answered.
    ~SimulatedGitHub();
    SimulatedGitHub(const SimulatedGitHub&) = delete;
    SimulatedGitHub& operator=(const SimulatedGitHub&) = delete;

    // An account: its login answers the viewer query for `token` (empty: no token) and has a profile page.
    void addAccount(const std::string& login, const std::string& token = {});
    void setPullRequests(const std::string& login, std::vector<SimulatedPullRequest> pullRequests);
    std::vector<SimulatedPullRequest> pullRequests(const std::string& login) const;
    // The contribution count GitHub reports for any day of any account.
    static std::int64_t contributionsOn(const CalendarDay& day);
    // The counts the account's profile page shows.
    std::unordered_map<CalendarDay, std::int64_t> profileCounts(const std::string& login) const;

    // `count` pull requests created at pseudo-random whole seconds in [from, to]: most merged within days
    // (never after `to`), some drafts, over a handful of repositories.
    static std::vector<SimulatedPullRequest> generatePullRequests(
        std::size_t count, Instant from, Instant to, std::uint32_t seed = 1);
    // What the search answers for a query, in its order (before the cap).
    std::vector<SimulatedPullRequest> matching(const SimulatedSearchQuery& query) const;
    // The requests a windowed search needs at least: a window over the 1000-result cap and longer than an hour
    // costs its probe and its halves; any other window one request per 100 results it can page through, at least
    // one.
    double searchRequestFloor(const SimulatedSearchQuery& query) const;

    // Faults for the next searches, one per request, before the search is answered.
    void failNextSearches(std::vector<SearchFault> faults);
    // Replies for the next GraphQL requests, one per request, in place of the real answer.
    void failNextGraphQL(std::vector<FakeGitHub::Reply> replies);
    // A GraphQL reply with status 200 whose errors have these types (an empty type leaves "type" out).
    static FakeGitHub::Reply graphQLErrors(const std::vector<std::string>& types, bool withData = false);
    // Marks pages as incomplete_results.
    void setIncompleteResults(std::function<bool(const SimulatedSearchQuery&, int page)> rule);
    // How the server moves the shared clock for a reply that takes simulated time.
    void setAdvanceClock(std::function<void(Seconds)> advance);
    // Simulated time every search reply takes.
    void setSearchLatency(Seconds latency);

    // When each search request arrived (server clock), rejected ones included, and how many were rejected
    // for exceeding the rate limit.
    std::vector<Instant> searchTimes() const;
    std::size_t rateLimitRejections() const;
    // The most search requests that arrived within any span of `window` (half-open).
    std::size_t mostSearchesInAnyWindow(Seconds window = Seconds {60}) const;
    // Calendar queries refused for a range longer than 364 days.
    std::size_t refusedCalendarRanges() const;

private:
    struct Window {
        Instant resetAt {};
        int used = 0;
    };

    FakeGitHub::Reply graphQL(const FakeGitHub::Request& request);
    FakeGitHub::Reply search(const FakeGitHub::Request& request);
    FakeGitHub::Reply searchAnswer(const FakeGitHub::Request& request);
    std::optional<std::string> ownerOf(const FakeGitHub::Request& request) const;

    FakeGitHub& server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> owners_; // token -> login
    std::map<std::string, std::vector<SimulatedPullRequest>> pullRequests_; // login -> sorted by creation
    std::map<std::string, ProfilePage> pages_;
    std::deque<SearchFault> searchFaults_;
    std::deque<FakeGitHub::Reply> graphQLFaults_;
    std::function<bool(const SimulatedSearchQuery&, int)> incomplete_;
    std::function<void(Seconds)> advance_;
    Seconds latency_ {0};
    std::map<std::string, Window> windows_; // token -> current minute
    std::vector<Instant> searchTimes_;
    std::size_t rejections_ = 0;
    std::size_t refusedCalendarRanges_ = 0;
};

} // namespace vesk::testing
