/*
 * Builds GitHub requests, sends them through the transport and turns the replies into values or a
 * GitHubError. Calls made with a token go through graphQL, while the profile calendar is fetched
 * without one and parsed from HTML. Both routes pass through send, which refuses unusable hosts,
 * and then validate, which checks the status before the body is read.
 */
#include "github/GitHubClient.h"

#include <algorithm>
#include <utility>

#include "github/CalendarData.h"
#include "github/GitHubError.h"
#include "github/GitHubLogin.h"
#include "github/GitHubStatusCheck.h"
#include "github/GraphQLResponse.h"
#include "github/ProfileCalendarParser.h"
#include "github/ViewerData.h"
#include "github/WireDecoding.h"
#include "text/Text.h"

namespace vesk {

namespace {

constexpr std::string_view kViewerQuery = "query { viewer { login } }";

constexpr std::string_view kCalendarQuery = "query($login: String!, $from: DateTime!, $to: DateTime!) {\n"
                                            "  user(login: $login) {\n"
                                            "    contributionsCollection(from: $from, to: $to) {\n"
                                            "      contributionCalendar { weeks { contributionDays { date "
                                            "contributionCount } } }\n"
                                            "    }\n"
                                            "  }\n"
                                            "}";

// Stricter than CurlTransport::isSendableHeader, since a space (0x20) is refused too. The cast
// matters where char is signed: byte 0x80 would otherwise compare as -128 and be refused as a
// control character. An empty value passes.
bool isHeaderSafe(std::string_view value)
{
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

} // namespace

GitHubClient::GitHubClient(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<SearchRateLimiter> searchLimiter,
    GitHubHosts hosts, Clock now)
    : transport_(std::move(transport))
    , searchLimiter_(std::move(searchLimiter))
    , hosts_(std::move(hosts))
    , now_(std::move(now))
{ }

bool GitHubClient::isValidLogin(std::string_view login)
{
    return isValidGitHubLogin(login);
}

void GitHubClient::applyCommonHeaders(HTTPRequest& request, const std::string& token)
{
    // Runs before any header is added and before graphQL sends anything, so a refused token never
    // leaves the program.
    if (!isHeaderSafe(token))
        throw GitHubError::unauthorized();
    request.headers.emplace_back("Authorization", "Bearer " + token);
    request.headers.emplace_back("Accept", "application/vnd.github+json");
    request.headers.emplace_back("X-GitHub-Api-Version", "2022-11-28");
    request.headers.emplace_back("User-Agent", "Veskograph");
}

HTTPReply GitHubClient::send(const HTTPRequest& request, std::stop_token stop) const
{
    requireUsableHosts();
    return transport_->send(request, std::move(stop));
}

void GitHubClient::requireUsableHosts() const
{
    if (hosts_.refusal)
        throw GitHubError::offline();
}

void GitHubClient::validate(const HTTPReply& reply) const
{
    checkGitHubStatus(reply.response, now_());
}

template <typename Payload>
Payload GitHubClient::graphQL(
    const std::string& query, const Json& variables, const std::string& token, std::stop_token stop) const
{
    HTTPRequest request;
    request.method = "POST";
    request.url = hosts_.apiBaseURL + "/graphql";
    request.timeout = requestTimeout;
    applyCommonHeaders(request, token);
    // The login and dates travel as JSON variables, so they need no escaping inside the query
    // text.
    request.body = Json {{"query", query}, {"variables", variables}}.dump();

    const HTTPReply reply = send(request, stop);
    validate(reply);
    auto response = wire::decode<GraphQLResponse<Payload>>(reply.body);
    // GraphQL can report failures under HTTP status 200, with partial data beside them. Errors are
    // therefore looked at before the data, and a single one discards it; an empty list counts as
    // none.
    if (response.errors && !response.errors->empty()) {
        const auto has = [&](std::string_view type) {
            for (const auto& failure : *response.errors)
                if (failure.type && *failure.type == type)
                    return true;
            return false;
        };
        // The whole list is searched for one type at a time, so the order here decides:
        // RATE_LIMITED followed by NOT_FOUND still gives notFound.
        if (has("NOT_FOUND"))
            throw GitHubError::notFound();
        if (has("RATE_LIMITED"))
            throw GitHubError::rateLimited();
        throw GitHubError::malformedResponse();
    }
    if (!response.data)
        throw GitHubError::malformedResponse();
    return std::move(*response.data);
}

std::string GitHubClient::viewerLogin(const std::string& token, std::stop_token stop) const
{
    return graphQL<ViewerData>(std::string(kViewerQuery), Json::object(), token, stop).viewer.login;
}

GitHubClient::Calendar GitHubClient::contributionCalendar(
    const std::string& login, const std::string& token, Instant from, Instant to, std::stop_token stop) const
{
    Calendar result;
    Instant cursor = from;
    // Splits the span into windows of at most calendarWindow, one request each. With a window of
    // 365 days, 800 days would take three requests, of 365, 365 and 70 days. When `from` is not
    // before `to`, nothing is sent and the result is empty.
    while (cursor < to) {
        const Instant windowEnd = std::min(cursor + calendarWindow, to);
        const Json variables {{"login", login}, {"from", iso8601Text(cursor)}, {"to", iso8601Text(windowEnd)}};
        const auto data = graphQL<CalendarData>(std::string(kCalendarQuery), variables, token, stop);
        if (!data.user)
            throw GitHubError::notFound();
        for (const auto& week : data.user->contributionsCollection.contributionCalendar.weeks)
            for (const auto& day : week.contributionDays) {
                const auto parsed = CalendarDay::parse(day.date);
                if (!parsed)
                    throw GitHubError::malformedResponse();
                // Neighbouring windows share their boundary instant, so a day may come back twice;
                // the later count replaces the earlier one and is not added to it.
                result[*parsed] = day.contributionCount;
            }
        cursor = windowEnd;
    }
    return result;
}

GitHubClient::Calendar GitHubClient::profileCalendar(const std::string& login, std::stop_token stop) const
{
    // The login becomes part of the URL path here, so it is checked before the address is built.
    if (!isValidLogin(login))
        throw GitHubError::invalidLogin();
    HTTPRequest request;
    request.method = "GET";
    request.url = hosts_.webBaseURL + "/users/" + login + "/contributions";
    request.timeout = requestTimeout;
    request.headers = {{"User-Agent", "Veskograph"}, {"Accept", "text/html"}};

    const HTTPReply reply = send(request, stop);
    validate(reply);
    // Checked first so that the parser is handed only valid UTF-8.
    if (!text::isValidUtf8(reply.body))
        throw GitHubError::malformedResponse();
    return ProfileCalendarParser::parse(reply.body);
}

} // namespace vesk
