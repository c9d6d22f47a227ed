/*
 * Tests how a GitHub reply turns into success or a GitHubError, how numbers in headers are parsed,
 * and which logins are well formed. The outcome helper runs the status check against a fixed clock
 * and returns the error as a value, so the tables can compare success and failure alike. One table
 * covers bare status codes, the other the headers that turn a 403 or 429 into a rate limit with a
 * retry time.
 */
#include <gtest/gtest.h>

#include "github/GitHubError.h"
#include "github/GitHubLogin.h"
#include "github/GitHubStatusCheck.h"

using namespace vesk;

namespace {

// Waits are counted from here, so the one-hour cap falls at 1,700,003,600.
const Instant kNow = instantFromUnixSeconds(1'700'000'000);

// An empty result means the check accepted the status. Exceptions of other types are not caught
// and fail the test.
std::optional<GitHubError> outcome(std::int64_t status, HTTPHeaders headers = {})
{
    try {
        checkGitHubStatus(HTTPResponse {status, std::move(headers)}, kNow);
        return std::nullopt;
    } catch (const GitHubError& error) {
        return error;
    }
}

} // namespace

TEST(GitHubStatusCheck, StatusTable)
{
    using E = GitHubError;
    // Only 200 to 299 pass. Without headers a 403 is a plain HTTP error while a 429 is already a
    // rate limit, and 422 is reported as notFound just like 404.
    const std::vector<std::pair<std::int64_t, std::optional<E>>> table {
        {100, E::http(100)},
        {199, E::http(199)},
        {200, std::nullopt},
        {204, std::nullopt},
        {299, std::nullopt},
        {300, E::http(300)},
        {304, E::http(304)},
        {400, E::http(400)},
        {401, E::unauthorized()},
        {402, E::http(402)},
        {403, E::http(403)},
        {404, E::notFound()},
        {405, E::http(405)},
        {421, E::http(421)},
        {422, E::notFound()},
        {423, E::http(423)},
        {428, E::http(428)},
        {429, E::rateLimited()},
        {430, E::http(430)},
        {500, E::http(500)},
        {502, E::http(502)},
        {999, E::http(999)},
    };
    for (const auto& [status, expected] : table)
        EXPECT_EQ(outcome(status), expected) << "status " << status;
}

TEST(GitHubStatusCheck, RateLimitRules)
{
    using E = GitHubError;
    const auto at = [](double seconds) { return instantFromUnixSeconds(seconds); };
    struct Case {
        std::int64_t status;
        HTTPHeaders headers;
        E expected;
    };
    // The rules go in order: a numeric Retry-After first, then the reset time if the status is 429
    // or the remaining count is exactly "0"; a 403 meeting neither stays a plain HTTP error. The
    // count is compared as text, so " 0" does not match. A reset at 1700000060 is 60 s ahead and
    // kept, while 1700086400 is a day ahead and cut to one hour.
    const std::vector<Case> cases {
        // Retry-After wins whatever the other fields say; names match without regard to case.
        {403, {{"Retry-After", "30"}, {"X-RateLimit-Remaining", "5"}}, E::rateLimited(kNow + Seconds {30})},
        {429, {{"retry-after", "1.5"}}, E::rateLimited(kNow + Seconds {1.5})},
        {403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "60"}}, E::rateLimited(at(60))},
        {403, {{"x-ratelimit-remaining", "0"}, {"X-RATELIMIT-RESET", "1700000060"}}, E::rateLimited(at(1700000060))},
        {403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "soon"}}, E::rateLimited()},
        {403, {{"X-RateLimit-Remaining", "0"}}, E::rateLimited()},
        {429, {}, E::rateLimited()},
        {429, {{"X-RateLimit-Reset", "60"}}, E::rateLimited(at(60))},
        {403, {{"X-RateLimit-Remaining", "12"}}, E::http(403)},
        {403, {{"X-RateLimit-Remaining", " 0"}}, E::http(403)},
        {403, {{"Retry-After", "later"}, {"X-RateLimit-Remaining", "3"}}, E::http(403)},
        // A Retry-After that is not a number falls through to the next rule.
        {403, {{"Retry-After", "30s"}, {"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "90"}},
            E::rateLimited(at(90))},
        // A wait longer than an hour, or a number that is not finite, is taken as one hour.
        {403, {{"Retry-After", "7200"}}, E::rateLimited(kNow + Seconds {3600})},
        {403, {{"Retry-After", "3600"}}, E::rateLimited(kNow + Seconds {3600})},
        {403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "1700086400"}},
            E::rateLimited(kNow + Seconds {3600})},
        {403, {{"Retry-After", "inf"}, {"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "nan"}},
            E::rateLimited(kNow + Seconds {3600})},
        {403, {{"Retry-After", "infinity"}}, E::rateLimited(kNow + Seconds {3600})},
        {429, {{"X-RateLimit-Reset", "1e400"}}, E::rateLimited(kNow + Seconds {3600})},
        {429, {{"X-RateLimit-Reset", "nan"}}, E::rateLimited(kNow + Seconds {3600})},
        // A time in the past stays as it is.
        {429, {{"Retry-After", "-5"}}, E::rateLimited(kNow - Seconds {5})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.status, c.headers), c.expected) << c.status << " " << c.headers.front().first;
}

TEST(GitHubStatusCheck, HeaderNumbersUseTheWholeText)
{
    EXPECT_EQ(headerNumber("30"), 30.0);
    EXPECT_EQ(headerNumber("1.5"), 1.5);
    EXPECT_EQ(headerNumber("-2"), -2.0);
    EXPECT_EQ(headerNumber("+2"), 2.0);
    EXPECT_EQ(headerNumber("1e3"), 1000.0);
    // Spaces, units, a decimal comma, values that are not finite and overflow all give no number.
    // The status check treats some of these differently: there "inf", "nan" and "1e400" mean a
    // wait of one hour.
    for (const char* text : {"", " 30", "30 ", "30s", "3,0", "inf", "-inf", "nan", "NaN", "1e999", "0x", "--1"})
        EXPECT_EQ(headerNumber(text), std::nullopt) << text;
    // The explicit length keeps the NUL byte in the view; without it the view would end after "30"
    // and parse as a number.
    EXPECT_EQ(headerNumber(std::string_view("30\0", 3)), std::nullopt);
}

TEST(GitHubLogin, ValidLogins)
{
    // The longest accepted length; 40 characters are refused below.
    const std::string longest(39, 'a');
    // A hyphen may end a login or be doubled, but it may not come first.
    for (const std::string_view login :
        {std::string_view("a"), std::string_view("Z"), std::string_view("7"), std::string_view("octo-cat"),
            std::string_view("a-"), std::string_view("a--b"), std::string_view("A1-2-3"), std::string_view(longest)})
        EXPECT_TRUE(isValidGitHubLogin(login)) << login;
    // Letters outside ASCII, a newline at either end and an embedded NUL are refused too; the
    // length of 3 keeps the text after the NUL from being cut off.
    for (const std::string& login : {std::string(), std::string(40, 'a'), std::string("-a"), std::string("a_b"),
             std::string("a b"), std::string("a.b"), std::string("octo\n"), std::string("\nocto"),
             std::string("caf\xC3\xA9"), std::string("a\0b", 3)})
        EXPECT_FALSE(isValidGitHubLogin(login)) << login;
}
