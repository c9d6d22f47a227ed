#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cache/MeasurementCache.h"
#include "github/CurlTransport.h"
#include "github/GitHubClient.h"
#include "model/CalendarDay.h"
#include "support/FakeClock.h"
#include "support/FakeGitHub.h"
#include "support/RefusingTransport.h"
#include "support/SimulatedGitHub.h"
#include "support/TempDir.h"
#include "sync/SyncCoordinator.h"

namespace vesk::testing {

inline const std::string kOctoToken = "github_pat_11AAAAAAA0octo";
inline const std::string kOctoToken2 = "github_pat_11AAAAAAA0octo2";
inline const std::string kAliceToken = "github_pat_11AAAAAAA0alice";
inline const std::string kClassicOctoToken = "ghp_classicOcto";
inline const std::string kUnknownToken = "github_pat_11AAAAAAA0revoked";

// The whole sync over real HTTP: the coordinator over the real client (curl, through a transport that can make
// the network fail) and a real cache file, against the simulated GitHub on loopback. One fake clock is shared
// by the client, its rate limiter (whose sleeper advances it) and the server.
struct SyncFixture : ::testing::Test {
    FakeClock clock;
    FakeGitHub server;
    SimulatedGitHub github {server};
    TempDir folder;
    std::shared_ptr<RefusingTransport> transport;
    std::shared_ptr<MeasurementCache> cache;
    SyncCoordinator coordinator;

    std::vector<SyncProgress> progress;
    // Called inside the progress callback, after the progress is recorded.
    std::function<void(const SyncProgress&)> onStage;

    SyncFixture()
        : transport(std::make_shared<RefusingTransport>(std::make_shared<CurlTransport>()))
        , cache(std::make_shared<MeasurementCache>(folder.path() / "cache.sqlite"))
        , coordinator(GitHubClient(transport, std::make_shared<SearchRateLimiter>(clock.clock(), clock.sleeper()),
                          server.hosts(), clock.clock()),
              cache)
    {
        server.setClock(clock.clock());
        github.setAdvanceClock([this](Seconds by) { clock.advance(by); });
        github.addAccount("octo", kOctoToken);
        github.addAccount("octo", kOctoToken2);
        github.addAccount("octo", kClassicOctoToken);
    }

    // GitHub's times are whole seconds, and so is every `now` the tests hand to a sync.
    Instant now() const { return instantFromUnixSeconds(std::floor(unixSeconds(clock.now()))); }

    static TimeZone zone() { return TimeZone::utc(); }

    static Instant historyStart(Instant now, std::int64_t historyDays = 395)
    {
        return CalendarDay::containing(now, zone()).adding(-historyDays).start(zone());
    }
    static Instant recentStart(Instant now) { return historyStart(now, SyncCoordinator::recentDays); }

    SyncRequest request(const std::string& login, const std::vector<AccessToken>& tokens, std::int64_t days = 395)
    {
        return SyncRequest(login, tokens, zone(), now(), days);
    }

    SyncReport run(const SyncRequest& request, std::stop_token stop = {})
    {
        progress.clear();
        return coordinator.sync(
            request,
            [this](const SyncProgress& p) {
                // Stages and flags; the owner check's report is asserted on its own.
                progress.push_back({p.stage, p.cacheChanged});
                if (onStage)
                    onStage(p);
            },
            stop);
    }

    SyncReport run(const std::string& login, const std::vector<AccessToken>& tokens, std::int64_t days = 395)
    {
        return run(request(login, tokens, days));
    }

    // Pull requests over the account's whole history and a month before it, the newest an hour old.
    void givePullRequests(const std::string& login, std::size_t count, std::uint32_t seed = 3)
    {
        const Instant to = now() - Seconds {3600};
        github.setPullRequests(
            login, SimulatedGitHub::generatePullRequests(count, to - Seconds {425 * 86400.0}, to, seed));
    }

    // The ids of the account's pull requests created or merged in [from, to]: what a sync over that span stores.
    std::set<std::string> idsBetween(const std::string& login, Instant from, Instant to) const
    {
        const auto whole = [](Instant t) { return std::floor(unixSeconds(t)); };
        std::set<std::string> ids;
        for (const auto& pr : github.pullRequests(login)) {
            const bool created = whole(pr.createdAt) >= whole(from) && whole(pr.createdAt) <= whole(to);
            const bool merged = pr.mergedAt && whole(*pr.mergedAt) >= whole(from) && whole(*pr.mergedAt) <= whole(to);
            if (created || merged)
                ids.insert(pr.nodeID);
        }
        return ids;
    }

    std::set<std::string> cachedIDs() const
    {
        std::set<std::string> ids;
        for (const auto& record : cache->pullRequests())
            ids.insert(record.id);
        return ids;
    }

    // The calendar GraphQL gives over [from, to].
    static CalendarCounts graphQLCalendar(Instant from, Instant to)
    {
        CalendarCounts counts;
        for (const auto& day : CalendarDay::range(
                 CalendarDay::containing(from, TimeZone::utc()), CalendarDay::containing(to, TimeZone::utc())))
            counts[day] = SimulatedGitHub::contributionsOn(day);
        return counts;
    }

    std::vector<FakeGitHub::Request> searches() const
    {
        auto all = server.requests(FakeGitHub::Host::api);
        std::erase_if(all, [](const auto& r) { return r.path != "/search/issues"; });
        return all;
    }

    std::vector<std::string> searchQueries() const
    {
        std::vector<std::string> out;
        for (const auto& r : searches())
            out.push_back(r.query.at("q"));
        return out;
    }

    static std::vector<SyncProgress> stages(std::initializer_list<std::pair<SyncStage, bool>> list)
    {
        std::vector<SyncProgress> out;
        for (const auto& [stage, changed] : list)
            out.push_back({stage, changed});
        return out;
    }
};

inline AccessToken token(const std::string& id, const std::string& value)
{
    return AccessToken(id, value);
}

} // namespace vesk::testing

namespace vesk {

inline void PrintTo(const SyncProgress& p, std::ostream* os)
{
    *os << enumText(p.stage) << (p.cacheChanged ? "(changed)" : "(unchanged)");
}

inline void PrintTo(const GitHubError& e, std::ostream* os)
{
    *os << e.what();
}

} // namespace vesk
