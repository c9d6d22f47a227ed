// simulated-github: a believable GitHub account on 127.0.0.1 for trying the program by hand.
//   simulated-github [--login NAME] [--pull-requests COUNT] [--quiet]
// Prints the two loopback URLs (and the account's login and tokens) as KEY=VALUE lines on standard output,
// then serves until SIGINT or SIGTERM, writing each request's method, host and path to standard error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "model/CalendarDay.h"
#include "model/Instant.h"
#include "model/TimeZone.h"
#include "support/FakeGitHub.h"
#include "support/ProfilePages.h"
#include "support/SimulatedGitHub.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// Fine-grained shapes, as GitHub issues them. Only the first is known to the server: the second is answered
// 401 like a revoked token.
constexpr std::string_view kGoodToken = "github_pat_11AOCTO0READONLY0k3Yd9fGh2Jm4Lp6Qr8St0Uv2Wx4Yz6Ab8Cd0Ef";
constexpr std::string_view kRejectedToken = "github_pat_11AOCTO0REVOKED00n5Pq7Rs9Tu1Vw3Xy5Za7Bc9De1Fg3Hi5Jk7Lm";

int usage(const char* program)
{
    std::cerr << "usage: " << program << " [--login NAME] [--pull-requests COUNT] [--quiet]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string login = "octo";
    std::size_t pullRequestCount = 360;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--login" && i + 1 < argc) {
            login = argv[++i];
        } else if (arg == "--pull-requests" && i + 1 < argc) {
            char* end = nullptr;
            const auto value = std::strtoul(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || value > 100'000)
                return usage(argv[0]);
            pullRequestCount = value;
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            return usage(argv[0]);
        }
    }

    // Signals are taken by sigwait below, so block them before the server starts its threads.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    // The real clock, so that the program's own rate limiting and day boundaries meet the server's.
    FakeGitHub server;
    SimulatedGitHub github {server};
    github.addAccount(login, std::string(kGoodToken));

    // The profile page agrees with what the GraphQL calendar reports, as GitHub's two views of one account do.
    const Instant now = server.now();
    const auto today = CalendarDay::containing(now, TimeZone::utc());
    const auto page = profilePage(today.adding(-370), 371, false, 1, &SimulatedGitHub::contributionsOn);
    server.on(FakeGitHub::Host::web, "GET", "/users/" + login + "/contributions", FakeGitHub::Reply::html(page.html));

    // A year of pull requests, the newest a few minutes old. GitHub merges no draft, so a merged one is ready.
    const Seconds year {365 * 86400.0};
    auto pullRequests = SimulatedGitHub::generatePullRequests(pullRequestCount, now - year, now - Seconds {600}, 7);
    for (auto& pullRequest : pullRequests)
        pullRequest.draft = pullRequest.draft && !pullRequest.mergedAt;
    github.setPullRequests(login, std::move(pullRequests));

    std::cout << "VESKOGRAPH_GITHUB_API_URL=" << server.apiBaseURL() << "\n"
              << "VESKOGRAPH_GITHUB_WEB_URL=" << server.webBaseURL() << "\n"
              << "SIMULATED_LOGIN=" << login << "\n"
              << "SIMULATED_GOOD_TOKEN=" << kGoodToken << "\n"
              << "SIMULATED_REJECTED_TOKEN=" << kRejectedToken << std::endl;

    std::size_t shown = 0;
    for (;;) {
        const timespec tick {1, 0};
        const int signal = sigtimedwait(&stop, nullptr, &tick);
        if (signal == SIGINT || signal == SIGTERM)
            break;
        const auto requests = server.requests();
        if (!quiet) {
            for (std::size_t i = shown; i < requests.size(); ++i) {
                const auto& request = requests[i];
                std::cerr << (request.host == FakeGitHub::Host::api ? "api " : "web ") << request.method << ' '
                          << request.target << '\n';
            }
        }
        shown = requests.size();
        // The log only grows; a long session keeps the last stretch of it.
        if (shown > 20'000) {
            server.clearLog();
            shown = 0;
        }
    }
    return 0;
}
