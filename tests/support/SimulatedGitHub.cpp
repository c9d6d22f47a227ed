#include "support/SimulatedGitHub.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/TimeZone.h"
#include "text/Json.h"

namespace vesk::testing {

namespace {

double wholeSeconds(Instant instant)
{
    return std::floor(unixSeconds(instant));
}

std::optional<std::string> bearerToken(const FakeGitHub::Request& request)
{
    const auto authorization = request.header("Authorization");
    if (!authorization || !authorization->starts_with("Bearer "))
        return std::nullopt;
    return authorization->substr(7);
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto space = text.find(' ');
        if (space != 0)
            out.push_back(text.substr(0, space));
        if (space == std::string_view::npos)
            break;
        text.remove_prefix(space + 1);
    }
    return out;
}

std::optional<int> positiveNumber(const std::map<std::string, std::string>& query, const std::string& key, int fallback)
{
    const auto it = query.find(key);
    if (it == query.end())
        return fallback;
    int value = 0;
    const auto& text = it->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

FakeGitHub::Reply message(std::int64_t status, std::string text)
{
    return FakeGitHub::Reply::json(
        Json {{"message", std::move(text)}, {"documentation_url", "https://docs.github.com/rest"}}.dump(), status);
}

FakeGitHub::Reply validationFailed(std::string text)
{
    return FakeGitHub::Reply::json(Json {{"message", "Validation Failed"},
                                       {"errors",
                                           Json::array({Json {{"message", std::move(text)}, {"resource", "Search"},
                                               {"field", "q"}, {"code", "invalid"}}})},
                                       {"documentation_url", "https://docs.github.com/v3/search"}}
                                       .dump(),
        422);
}

Json itemJson(const SimulatedPullRequest& pr, const std::string& login)
{
    const std::string api = "https://api.github.com/repos/" + pr.repository;
    const std::string web = "https://github.com/" + pr.repository + "/pull/" + std::to_string(pr.number);
    Json pullRequest {{"url", api + "/pulls/" + std::to_string(pr.number)}, {"html_url", web},
        {"diff_url", web + ".diff"}, {"patch_url", web + ".patch"},
        {"merged_at", pr.mergedAt ? Json(iso8601Text(*pr.mergedAt)) : Json(nullptr)}};
    return Json {{"url", api + "/issues/" + std::to_string(pr.number)}, {"repository_url", api},
        {"labels_url", api + "/issues/" + std::to_string(pr.number) + "/labels{/name}"}, {"html_url", web},
        {"id", pr.number * 7919}, {"node_id", pr.nodeID}, {"number", pr.number}, {"title", pr.title},
        {"user", Json {{"login", login}, {"type", "User"}}}, {"labels", Json::array()},
        {"state", pr.mergedAt ? "closed" : "open"}, {"locked", false}, {"comments", pr.number % 5},
        {"created_at", iso8601Text(pr.createdAt)}, {"updated_at", iso8601Text(pr.updatedAt)},
        {"closed_at", pr.mergedAt ? Json(iso8601Text(*pr.mergedAt)) : Json(nullptr)}, {"author_association", "OWNER"},
        {"draft", pr.draft}, {"pull_request", pullRequest}, {"body", nullptr}, {"score", 1.0}};
}

} // namespace

// --- Query ---------------------------------------------------------------------------------------------------

std::optional<SimulatedSearchQuery> SimulatedSearchQuery::parse(std::string_view q)
{
    SimulatedSearchQuery query;
    bool typed = false;
    for (const auto word : words(q)) {
        const auto colon = word.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        const auto key = word.substr(0, colon);
        const auto value = word.substr(colon + 1);
        if (key == "author" && !value.empty() && query.author.empty()) {
            query.author = std::string(value);
        } else if ((key == "type" || key == "is") && value == "pr") {
            typed = true;
        } else if (key == "created" && value.starts_with("<") && !query.createdBefore) {
            const auto before = parseISO8601(value.substr(1));
            if (!before)
                return std::nullopt;
            query.createdBefore = before;
        } else if ((key == "created" || key == "merged" || key == "updated") && query.field.empty()) {
            const auto dots = value.find("..");
            if (dots == std::string_view::npos)
                return std::nullopt;
            const auto from = parseISO8601(value.substr(0, dots));
            const auto to = parseISO8601(value.substr(dots + 2));
            if (!from || !to)
                return std::nullopt;
            query.field = std::string(key);
            query.from = *from;
            query.to = *to;
        } else {
            return std::nullopt;
        }
    }
    if (query.author.empty() || !typed || query.field.empty())
        return std::nullopt;
    return query;
}

bool SimulatedSearchQuery::matches(const SimulatedPullRequest& pr) const
{
    std::optional<Instant> at;
    if (field == "created")
        at = pr.createdAt;
    else if (field == "merged")
        at = pr.mergedAt;
    else
        at = pr.updatedAt;
    if (!at)
        return false;
    const double t = wholeSeconds(*at);
    if (t < wholeSeconds(from) || t > wholeSeconds(to))
        return false;
    return !createdBefore || wholeSeconds(pr.createdAt) < wholeSeconds(*createdBefore);
}

// --- Faults --------------------------------------------------------------------------------------------------

SimulatedGitHub::SearchFault SimulatedGitHub::SearchFault::primaryLimit(std::int64_t status, Seconds resetIn)
{
    SearchFault fault;
    fault.kind = Kind::primaryLimit;
    fault.status = status;
    fault.resetIn = resetIn;
    return fault;
}

SimulatedGitHub::SearchFault SimulatedGitHub::SearchFault::secondaryLimit(std::string retryAfter)
{
    SearchFault fault;
    fault.kind = Kind::secondaryLimit;
    fault.status = 403;
    fault.retryAfter = std::move(retryAfter);
    return fault;
}

SimulatedGitHub::SearchFault SimulatedGitHub::SearchFault::serverError(std::int64_t status)
{
    SearchFault fault;
    fault.kind = Kind::serverError;
    fault.status = status;
    return fault;
}

SimulatedGitHub::SearchFault SimulatedGitHub::SearchFault::slow(Seconds takes)
{
    SearchFault fault;
    fault.kind = Kind::slow;
    fault.takes = takes;
    return fault;
}

SimulatedGitHub::SearchFault SimulatedGitHub::SearchFault::hold()
{
    SearchFault fault;
    fault.kind = Kind::hold;
    return fault;
}

SimulatedGitHub::SearchFault SimulatedGitHub::SearchFault::scripted(FakeGitHub::Reply reply)
{
    SearchFault fault;
    fault.kind = Kind::reply;
    fault.reply = std::move(reply);
    return fault;
}

// --- Set-up --------------------------------------------------------------------------------------------------

SimulatedGitHub::SimulatedGitHub(FakeGitHub& server)
    : server_(server)
{
    server_.on(FakeGitHub::Host::api, "POST", "/graphql",
        [this](const FakeGitHub::Request& request) { return graphQL(request); });
    server_.on(FakeGitHub::Host::api, "GET", "/search/issues",
        [this](const FakeGitHub::Request& request) { return search(request); });
}

SimulatedGitHub::~SimulatedGitHub()
{
    server_.forget(FakeGitHub::Host::api, "POST", "/graphql");
    server_.forget(FakeGitHub::Host::api, "GET", "/search/issues");
}

void SimulatedGitHub::addAccount(const std::string& login, const std::string& token)
{
    const auto today = CalendarDay::containing(server_.now(), TimeZone::utc());
    auto page = profilePage(today.adding(-370), 371, false, static_cast<std::uint32_t>(login.size()));
    const std::string html = page.html;
    {
        std::lock_guard lock(mutex_);
        if (!token.empty())
            owners_[token] = login;
        pullRequests_.try_emplace(login);
        pages_[login] = std::move(page);
    }
    server_.on(FakeGitHub::Host::web, "GET", "/users/" + login + "/contributions", FakeGitHub::Reply::html(html));
}

void SimulatedGitHub::setPullRequests(const std::string& login, std::vector<SimulatedPullRequest> pullRequests)
{
    std::stable_sort(pullRequests.begin(), pullRequests.end(),
        [](const auto& a, const auto& b) { return wholeSeconds(a.createdAt) < wholeSeconds(b.createdAt); });
    std::lock_guard lock(mutex_);
    pullRequests_[login] = std::move(pullRequests);
}

std::vector<SimulatedPullRequest> SimulatedGitHub::pullRequests(const std::string& login) const
{
    std::lock_guard lock(mutex_);
    const auto it = pullRequests_.find(login);
    return it == pullRequests_.end() ? std::vector<SimulatedPullRequest> {} : it->second;
}

std::int64_t SimulatedGitHub::contributionsOn(const CalendarDay& day)
{
    // A full 64-bit mix, so that neighbouring days and weeks do not fall into bands of equal counts.
    auto mix = static_cast<std::uint64_t>(day.year() * 372 + day.month() * 31 + day.day()) + 0x9E3779B97F4A7C15ull;
    mix = (mix ^ (mix >> 30)) * 0xBF58476D1CE4E5B9ull;
    mix = (mix ^ (mix >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::int64_t>((mix ^ (mix >> 31)) % 9);
}

std::unordered_map<CalendarDay, std::int64_t> SimulatedGitHub::profileCounts(const std::string& login) const
{
    std::lock_guard lock(mutex_);
    return pages_.at(login).counts;
}

std::vector<SimulatedPullRequest> SimulatedGitHub::generatePullRequests(
    std::size_t count, Instant from, Instant to, std::uint32_t seed)
{
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const double start = std::ceil(unixSeconds(from));
    const double span = std::max(0.0, std::floor(unixSeconds(to)) - start);
    std::vector<SimulatedPullRequest> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        SimulatedPullRequest pr;
        pr.number = static_cast<std::int64_t>(i + 1);
        pr.nodeID = "PR_kwDOsim" + std::to_string(seed) + "_" + std::to_string(i + 1);
        pr.title = "Change " + std::to_string(i + 1);
        pr.repository = "octo/repo-" + std::to_string(next() % 7);
        pr.draft = next() % 10 == 0;
        const double created = start + static_cast<double>(next() % (static_cast<std::uint64_t>(span) + 1));
        pr.createdAt = instantFromUnixSeconds(created);
        double updated = created;
        if (next() % 10 < 7) {
            const double merged = created + static_cast<double>(next() % (5 * 86400));
            if (merged <= start + span) {
                pr.mergedAt = instantFromUnixSeconds(merged);
                updated = merged;
            }
        }
        updated = std::min(start + span, updated + static_cast<double>(next() % (2 * 86400)));
        pr.updatedAt = instantFromUnixSeconds(updated);
        out.push_back(std::move(pr));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; });
    return out;
}

std::vector<SimulatedPullRequest> SimulatedGitHub::matching(const SimulatedSearchQuery& query) const
{
    std::lock_guard lock(mutex_);
    std::vector<SimulatedPullRequest> out;
    const auto it = pullRequests_.find(query.author);
    if (it == pullRequests_.end())
        return out;
    for (const auto& pr : it->second)
        if (query.matches(pr))
            out.push_back(pr);
    return out;
}

void SimulatedGitHub::failNextSearches(std::vector<SearchFault> faults)
{
    std::lock_guard lock(mutex_);
    searchFaults_.insert(searchFaults_.end(), faults.begin(), faults.end());
}

void SimulatedGitHub::failNextGraphQL(std::vector<FakeGitHub::Reply> replies)
{
    std::lock_guard lock(mutex_);
    graphQLFaults_.insert(graphQLFaults_.end(), replies.begin(), replies.end());
}

FakeGitHub::Reply SimulatedGitHub::graphQLErrors(const std::vector<std::string>& types, bool withData)
{
    Json errors = Json::array();
    for (const auto& type : types) {
        Json entry {{"message", "Something went wrong: " + (type.empty() ? std::string("untyped") : type)},
            {"locations", Json::array({Json {{"line", 1}, {"column", 9}}})}};
        if (!type.empty())
            entry["type"] = type;
        errors.push_back(std::move(entry));
    }
    Json body {{"errors", errors}};
    if (withData)
        body["data"] = Json {{"viewer", Json {{"login", "octo"}}}};
    return FakeGitHub::Reply::json(body.dump());
}

void SimulatedGitHub::setIncompleteResults(std::function<bool(const SimulatedSearchQuery&, int)> rule)
{
    std::lock_guard lock(mutex_);
    incomplete_ = std::move(rule);
}

void SimulatedGitHub::setAdvanceClock(std::function<void(Seconds)> advance)
{
    std::lock_guard lock(mutex_);
    advance_ = std::move(advance);
}

void SimulatedGitHub::setSearchLatency(Seconds latency)
{
    std::lock_guard lock(mutex_);
    latency_ = latency;
}

std::vector<Instant> SimulatedGitHub::searchTimes() const
{
    std::lock_guard lock(mutex_);
    return searchTimes_;
}

std::size_t SimulatedGitHub::rateLimitRejections() const
{
    std::lock_guard lock(mutex_);
    return rejections_;
}

std::size_t SimulatedGitHub::mostSearchesInAnyWindow(Seconds window) const
{
    auto times = searchTimes();
    std::sort(times.begin(), times.end());
    std::size_t most = 0;
    std::size_t first = 0;
    for (std::size_t last = 0; last < times.size(); ++last) {
        while (times[last] - times[first] >= window)
            ++first;
        most = std::max(most, last - first + 1);
    }
    return most;
}

std::size_t SimulatedGitHub::refusedCalendarRanges() const
{
    std::lock_guard lock(mutex_);
    return refusedCalendarRanges_;
}

std::optional<std::string> SimulatedGitHub::ownerOf(const FakeGitHub::Request& request) const
{
    const auto token = bearerToken(request);
    if (!token)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto it = owners_.find(*token);
    if (it == owners_.end())
        return std::nullopt;
    return it->second;
}

// --- GraphQL -------------------------------------------------------------------------------------------------

FakeGitHub::Reply SimulatedGitHub::graphQL(const FakeGitHub::Request& request)
{
    {
        std::lock_guard lock(mutex_);
        if (!graphQLFaults_.empty()) {
            auto reply = std::move(graphQLFaults_.front());
            graphQLFaults_.pop_front();
            return reply;
        }
    }
    const auto owner = ownerOf(request);
    if (!owner)
        return message(401, "Bad credentials");

    Json body;
    try {
        body = json::parse(request.body);
    } catch (const std::exception&) {
        return message(400, "Problems parsing JSON");
    }
    if (!body.is_object() || !body.contains("query") || !body["query"].is_string())
        return message(400, "A query attribute must be specified and must be a string.");
    const std::string query = body["query"];
    const Json variables = body.contains("variables") ? body["variables"] : Json::object();

    if (query == "query { viewer { login } }")
        return FakeGitHub::Reply::json(Json {{"data", Json {{"viewer", Json {{"login", *owner}}}}}}.dump());

    if (query.find("contributionsCollection(from: $from, to: $to)") != std::string::npos) {
        const auto text = [&](const char* key) {
            return variables.contains(key) && variables[key].is_string() ? variables[key].get<std::string>()
                                                                         : std::string();
        };
        const std::string login = text("login");
        const auto from = parseISO8601(text("from"));
        const auto to = parseISO8601(text("to"));
        if (!from || !to)
            return graphQLErrors({"INVALID_ARGUMENTS"});
        bool known = false;
        {
            std::lock_guard lock(mutex_);
            known = pages_.contains(login);
        }
        if (!known) {
            Json errors = Json::array({Json {{"type", "NOT_FOUND"}, {"path", Json::array({"user"})},
                {"message", "Could not resolve to a User with the login of '" + login + "'."}}});
            return FakeGitHub::Reply::json(Json {{"data", Json {{"user", nullptr}}}, {"errors", errors}}.dump());
        }
        if (*to - *from > longestCalendarRange || *to < *from) {
            {
                std::lock_guard lock(mutex_);
                ++refusedCalendarRanges_;
            }
            Json errors = Json::array({Json {{"path", Json::array({"user", "contributionsCollection"})},
                {"message", "The total time spanned by 'from' and 'to' must not exceed 1 year"}}});
            return FakeGitHub::Reply::json(Json {{"data", Json {{"user", Json {{"contributionsCollection", nullptr}}}}},
                {"errors", errors}}.dump());
        }
        const auto first = CalendarDay::containing(*from, TimeZone::utc());
        const auto last = CalendarDay::containing(*to, TimeZone::utc());
        Json weeks = Json::array();
        Json week = Json::array();
        for (const auto& day : CalendarDay::range(first, last)) {
            if (day.weekday() == 1 && !week.empty()) {
                weeks.push_back(Json {{"contributionDays", week}});
                week = Json::array();
            }
            week.push_back(Json {{"date", day.description()}, {"contributionCount", contributionsOn(day)}});
        }
        if (!week.empty())
            weeks.push_back(Json {{"contributionDays", week}});
        Json calendar {{"totalContributions", 0}, {"weeks", weeks}};
        return FakeGitHub::Reply::json(Json {
            {"data", Json {{"user", Json {{"contributionsCollection", Json {{"contributionCalendar", calendar}}}}}}}}
                                           .dump());
    }
    return graphQLErrors({""});
}

// --- Search --------------------------------------------------------------------------------------------------

FakeGitHub::Reply SimulatedGitHub::search(const FakeGitHub::Request& request)
{
    const Instant now = server_.now();
    const auto token = bearerToken(request).value_or("");
    std::optional<SearchFault> fault;
    FakeGitHub::Reply reply;
    int remaining = 0;
    Instant resetAt {};
    bool exhausted = false;
    std::function<void(Seconds)> advance;
    Seconds latency {0};
    {
        std::lock_guard lock(mutex_);
        searchTimes_.push_back(now);
        advance = advance_;
        latency = latency_;
        if (!searchFaults_.empty()) {
            fault = std::move(searchFaults_.front());
            searchFaults_.pop_front();
        }
        auto& window = windows_[token];
        if (window.used == 0 || now >= window.resetAt) {
            window.used = 0;
            window.resetAt = instantFromUnixSeconds(std::ceil(unixSeconds(now) + 60));
        }
        resetAt = window.resetAt;
        if (window.used >= searchLimitPerMinute && !fault) {
            ++rejections_;
            exhausted = true;
        } else {
            ++window.used;
        }
        remaining = searchLimitPerMinute - window.used;
    }

    if (exhausted) {
        reply = message(403, "API rate limit exceeded for user ID 1.");
        remaining = 0;
    } else if (fault && fault->kind == SearchFault::Kind::primaryLimit) {
        reply = message(fault->status, "API rate limit exceeded for user ID 1.");
        remaining = 0;
        resetAt = instantFromUnixSeconds(std::ceil(unixSeconds(now) + fault->resetIn.count()));
    } else if (fault && fault->kind == SearchFault::Kind::secondaryLimit) {
        reply = message(fault->status, "You have exceeded a secondary rate limit. Please wait a few minutes.");
        reply.headers.emplace_back("Retry-After", fault->retryAfter);
    } else if (fault && fault->kind == SearchFault::Kind::serverError) {
        reply = message(fault->status, "Server Error");
    } else if (fault && fault->kind == SearchFault::Kind::hold) {
        reply.hold = true;
        return reply;
    } else if (fault && fault->kind == SearchFault::Kind::reply) {
        reply = fault->reply;
    } else {
        if (fault && fault->kind == SearchFault::Kind::slow)
            latency += fault->takes;
        if (!ownerOf(request)) {
            reply = message(401, "Bad credentials");
        } else {
            reply = searchAnswer(request);
        }
    }
    if (latency > Seconds {0} && advance)
        advance(latency);

    reply.headers.emplace_back("X-RateLimit-Limit", std::to_string(searchLimitPerMinute));
    reply.headers.emplace_back("X-RateLimit-Remaining", std::to_string(std::max(0, remaining)));
    reply.headers.emplace_back("X-RateLimit-Reset", std::to_string(static_cast<std::int64_t>(unixSeconds(resetAt))));
    reply.headers.emplace_back("X-RateLimit-Used", std::to_string(searchLimitPerMinute - std::max(0, remaining)));
    reply.headers.emplace_back("X-RateLimit-Resource", "search");
    return reply;
}

FakeGitHub::Reply SimulatedGitHub::searchAnswer(const FakeGitHub::Request& request)
{
    const auto q = request.query.find("q");
    if (q == request.query.end() || q->second.empty())
        return validationFailed("The q parameter is missing.");
    const auto query = SimulatedSearchQuery::parse(q->second);
    if (!query)
        return validationFailed("The search query could not be read: " + q->second);
    const auto perPage = positiveNumber(request.query, "per_page", 30);
    const auto page = positiveNumber(request.query, "page", 1);
    if (!perPage || !page)
        return validationFailed("per_page and page must be positive numbers.");
    const auto sort = request.query.find("sort");
    const auto order = request.query.find("order");
    if (sort != request.query.end() && sort->second != "created" && sort->second != "updated")
        return validationFailed("Unsupported sort.");
    if (order != request.query.end() && order->second != "asc" && order->second != "desc")
        return validationFailed("Unsupported order.");

    auto hits = matching(*query);
    const bool byUpdate = sort != request.query.end() && sort->second == "updated";
    const bool descending = order == request.query.end() || order->second == "desc";
    std::stable_sort(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
        const Instant x = byUpdate ? a.updatedAt : a.createdAt;
        const Instant y = byUpdate ? b.updatedAt : b.createdAt;
        return descending ? y < x : x < y;
    });

    const std::size_t size = static_cast<std::size_t>(std::min(*perPage, 100));
    const std::size_t start = static_cast<std::size_t>(*page - 1) * size;
    if (start >= 1000)
        return validationFailed("Cannot access beyond the first 1000 results, or the page is too large.");
    const std::size_t end = std::min({start + size, hits.size(), std::size_t {1000}});

    Json items = Json::array();
    for (std::size_t i = start; i < end; ++i)
        items.push_back(itemJson(hits[i], query->author));
    bool incomplete = false;
    {
        std::lock_guard lock(mutex_);
        if (incomplete_)
            incomplete = incomplete_(*query, *page);
    }
    return FakeGitHub::Reply::json(
        Json {{"total_count", hits.size()}, {"incomplete_results", incomplete}, {"items", items}}.dump());
}

double SimulatedGitHub::searchRequestFloor(const SimulatedSearchQuery& query) const
{
    const auto total = matching(query).size();
    const double span = (query.to - query.from).count();
    if (total > 1000 && span > 3600) {
        const Instant middle = query.from + Seconds {span * 0.5};
        auto early = query;
        early.to = middle;
        auto late = query;
        late.from = middle + Seconds {1};
        return 1 + searchRequestFloor(early) + searchRequestFloor(late);
    }
    return std::max(1.0, std::ceil(static_cast<double>(std::min<std::size_t>(total, 1000)) / 100));
}

} // namespace vesk::testing
