#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>

#include <httplib.h>

#include <QSignalSpy>

#include "model/Cancelled.h"
#include "platform-tests/PlatformTestSupport.h"
#include "platform/Updater.h"
#include "platform/fakes/MemoryDefaultsStore.h"

using namespace vesk;
using vesk::testing::processEventsUntil;

namespace {

// The feed on 127.0.0.1: one scripted reply for /feed.json, and the number of requests.
class FeedServer {
public:
    FeedServer()
    {
        server_.Get("/feed.json", [this](const httplib::Request&, httplib::Response& response) {
            const std::lock_guard lock(mutex_);
            ++requests_;
            response.status = status_;
            response.set_content(body_, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~FeedServer()
    {
        server_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/feed.json"; }
    void serve(std::string body, int status = 200)
    {
        const std::lock_guard lock(mutex_);
        body_ = std::move(body);
        status_ = status;
    }
    void offer(const std::string& version)
    {
        serve(R"({"version": ")" + version + R"(", "url": "https://github.com/veskograph/veskograph/releases/tag/v)"
            + version + "\"}");
    }
    int requests() const
    {
        const std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string body_;
    int status_ = 404;
    int requests_ = 0;
};

// A plain GET over loopback, standing in for the application's transport.
std::optional<std::string> loopbackGet(const std::string& url, std::stop_token)
{
    const auto path = url.find('/', url.find("://") + 3);
    httplib::Client client(url.substr(0, path));
    client.set_read_timeout(10);
    const auto reply = client.Get(url.substr(path));
    if (!reply || reply->status != 200)
        return std::nullopt;
    return reply->body;
}

class UpdaterTest : public ::testing::Test {
protected:
    FeedServer feed;
    MemoryDefaultsStore defaults;
    std::vector<std::string> opened;
    bool browserOpens = true;

    UpdaterSettings settings(Seconds firstCheckDelay = Seconds {3600}) const
    {
        UpdaterSettings s;
        s.feedURL = feed.url();
        s.currentVersion = "1.3.0";
        s.firstCheckDelay = firstCheckDelay;
        return s;
    }
    std::unique_ptr<Updater> make(UpdaterSettings s, Updater::Fetch fetch = loopbackGet)
    {
        return std::make_unique<Updater>(
            defaults, std::move(fetch),
            [this](const std::string& url) {
                opened.push_back(url);
                return browserOpens;
            },
            std::move(s));
    }
    // The result of the next check to finish.
    static UpdateCheckResult nextResult(Updater& updater)
    {
        QSignalSpy finished(&updater, &Updater::checkFinished);
        EXPECT_TRUE(processEventsUntil([&] { return finished.count() > 0; }));
        return finished.isEmpty() ? UpdateCheckResult {} : finished.first().first().value<UpdateCheckResult>();
    }
    static UpdateCheckResult userCheck(Updater& updater)
    {
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.checkForUpdates();
        EXPECT_TRUE(processEventsUntil([&] { return finished.count() > 0; }));
        return finished.isEmpty() ? UpdateCheckResult {} : finished.first().first().value<UpdateCheckResult>();
    }
};

const UpdateOffer offer140 {"1.4.0", "https://github.com/veskograph/veskograph/releases/tag/v1.4.0"};

} // namespace

TEST_F(UpdaterTest, AScheduledCheckAnnouncesANewerVersionUntilTheUserOpensIt)
{
    feed.offer("1.4.0");
    auto updater = make(settings(Seconds {0}));
    QSignalSpy pendingChanges(updater.get(), &Updater::pendingVersionChanged);
    EXPECT_TRUE(updater->isScheduled());

    const auto scheduled = nextResult(*updater);
    EXPECT_EQ(scheduled, (UpdateCheckResult {false, offer140, std::nullopt}));
    EXPECT_EQ(updater->pendingVersion(), "1.4.0");
    EXPECT_EQ(updater->availableUpdate(), offer140);
    EXPECT_TRUE(updater->isScheduled()) << "the next check a day later";

    // A check the user starts shows the update and leaves the announcement alone.
    EXPECT_EQ(userCheck(*updater), (UpdateCheckResult {true, offer140, std::nullopt}));
    EXPECT_EQ(updater->pendingVersion(), "1.4.0");

    browserOpens = false;
    EXPECT_FALSE(updater->openUpdate());
    EXPECT_EQ(updater->pendingVersion(), "1.4.0") << "not seen while the browser did not open";
    browserOpens = true;
    EXPECT_TRUE(updater->openUpdate());
    EXPECT_EQ(opened, std::vector<std::string>(2, offer140.releasePage));
    EXPECT_EQ(updater->pendingVersion(), std::nullopt);
    EXPECT_EQ(pendingChanges.count(), 2);
    EXPECT_EQ(feed.requests(), 2);
}

TEST_F(UpdaterTest, AUserCheckNeverAnnounces)
{
    feed.offer("1.10");
    auto updater = make(settings());
    QSignalSpy pendingChanges(updater.get(), &Updater::pendingVersionChanged);
    const auto result = userCheck(*updater);
    ASSERT_TRUE(result.offer);
    EXPECT_EQ(result.offer->version, "1.10") << "1.10 is newer than 1.3.0";
    EXPECT_TRUE(result.userInitiated);
    EXPECT_EQ(updater->pendingVersion(), std::nullopt);
    EXPECT_EQ(pendingChanges.count(), 0);
}

TEST_F(UpdaterTest, ACheckThatFindsNothingNewerEndsTheAnnouncementAndFailuresKeepIt)
{
    feed.offer("1.4.0");
    auto updater = make(settings(Seconds {0}));
    nextResult(*updater);
    ASSERT_EQ(updater->pendingVersion(), "1.4.0");

    struct Failure {
        std::string body;
        int status;
        std::string problem;
    };
    const std::vector<Failure> failures {
        {"", 404, "The update feed " + feed.url() + " could not be loaded."},
        {"<html>", 200, UpdateFeed::kUnreadableMessage},
        {R"({"version": "1.5", "url": "https://example.org/"})", 200, "The update feed is not valid: "},
    };
    for (const auto& failure : failures) {
        feed.serve(failure.body, failure.status);
        const auto result = userCheck(*updater);
        ASSERT_TRUE(result.problem) << failure.body;
        EXPECT_EQ(result.problem->rfind(failure.problem, 0), 0u) << *result.problem;
        EXPECT_FALSE(result.offer);
        EXPECT_EQ(updater->pendingVersion(), "1.4.0");
        EXPECT_EQ(updater->availableUpdate(), offer140);
    }

    for (const char* version : {"1.3.0", "1.3", "1.2.9"}) {
        feed.offer(version);
        EXPECT_EQ(userCheck(*updater), (UpdateCheckResult {true, std::nullopt, std::nullopt})) << version;
        EXPECT_EQ(updater->pendingVersion(), std::nullopt);
        EXPECT_EQ(updater->availableUpdate(), std::nullopt);
        EXPECT_FALSE(updater->openUpdate());
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdaterTest, WithoutAUsableFeedNothingIsChecked)
{
    struct Case {
        std::string feedURL;
        std::string currentVersion;
    };
    const std::vector<Case> table {
        {"", "1.3.0"},
        {"http://updates.example.org/feed.json", "1.3.0"},
        {"https://user:password@updates.example.org/feed.json", "1.3.0"},
        {feed.url(), "unknown"},
    };
    feed.offer("9.0");
    for (const auto& c : table) {
        auto s = settings(Seconds {0});
        s.feedURL = c.feedURL;
        s.currentVersion = c.currentVersion;
        auto updater = make(s);
        EXPECT_FALSE(updater->isConfigured()) << c.feedURL;
        EXPECT_FALSE(updater->isScheduled());
        const auto result = userCheck(*updater);
        EXPECT_EQ(result.problem, "This build of Veskograph does not check for updates.");
        EXPECT_FALSE(updater->isChecking());
    }
    EXPECT_EQ(feed.requests(), 0);
    EXPECT_EQ(UpdaterSettings().feedURL, "") << "this build names no feed";
}

TEST_F(UpdaterTest, AutomaticChecksAreAStoredSwitch)
{
    auto updater = make(settings());
    EXPECT_TRUE(updater->checksAutomatically()) << "on unless switched off";
    EXPECT_TRUE(updater->isScheduled());
    QSignalSpy changes(updater.get(), &Updater::checksAutomaticallyChanged);

    updater->setChecksAutomatically(false);
    updater->setChecksAutomatically(false);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(defaults.writes, 1);
    EXPECT_EQ(defaults.values.value(Updater::kAutomaticKey, Json()), false);
    EXPECT_FALSE(updater->isScheduled());
    updater.reset();

    auto again = make(settings(Seconds {0}));
    EXPECT_FALSE(again->checksAutomatically());
    EXPECT_FALSE(again->isScheduled());
    again->setChecksAutomatically(true);
    EXPECT_TRUE(again->isScheduled());
    EXPECT_EQ(defaults.values.value(Updater::kAutomaticKey, Json()), true);

    // Removing the defaults domain takes the switch with it.
    defaults.removeDomain();
    EXPECT_FALSE(defaults.value(Updater::kAutomaticKey));
}

TEST_F(UpdaterTest, AUserRequestTakesOverTheRunningScheduledCheck)
{
    feed.offer("1.4.0");
    std::binary_semaphore release(0);
    std::atomic<int> calls = 0;
    auto updater = make(settings(Seconds {0}), [&](const std::string& url, std::stop_token stop) {
        ++calls;
        release.acquire();
        return loopbackGet(url, stop);
    });
    QSignalSpy checking(updater.get(), &Updater::isCheckingChanged);
    ASSERT_TRUE(processEventsUntil([&] { return updater->isChecking(); }));
    updater->checkForUpdates();
    release.release();
    const auto result = nextResult(*updater);
    EXPECT_TRUE(result.userInitiated);
    EXPECT_EQ(result.offer, offer140);
    EXPECT_EQ(updater->pendingVersion(), std::nullopt) << "the user sees this one";
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(updater->isChecking());
    EXPECT_EQ(checking.count(), 2);
}

TEST_F(UpdaterTest, DestroyingTheUpdaterStopsARunningFetch)
{
    std::atomic<bool> started = false;
    std::atomic<bool> sawStop = false;
    auto updater = make(settings(), [&](const std::string&, std::stop_token stop) -> std::optional<std::string> {
        started = true;
        std::mutex mutex;
        std::condition_variable_any wakeUp;
        std::unique_lock lock(mutex);
        wakeUp.wait(lock, stop, [] { return false; });
        sawStop = stop.stop_requested();
        throw Cancelled();
    });
    updater->checkForUpdates();
    ASSERT_TRUE(processEventsUntil([&] { return started.load(); }));
    updater.reset();
    EXPECT_TRUE(sawStop);
}
