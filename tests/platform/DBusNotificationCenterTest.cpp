/*
 * Tests the notification centre against a fake server in the same process that it reaches over the
 * session bus. Calls, answers and signals travel as D-Bus messages, so a test acts first, runs the
 * event loop through processEventsUntil, and then looks at what the server recorded or what the
 * centre signalled. A test that needs a server starts it before it uses the centre. Cases about
 * actions and closing use Posted, because signals from the server name a notification by the id
 * the server gave out.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform-tests/FakeNotificationServer.h"
#include "platform-tests/PlatformTestSupport.h"
#include "platform/DBusNotificationCenter.h"

using namespace vesk;
using vesk::testing::FakeNotificationServer;
using vesk::testing::processEventsUntil;

namespace {

// Turns the callback answer into a return value by running the event loop until the callback has
// fired. If the wait gives up, the result stays empty, which equals no authorization, so the
// caller's comparison fails as well.
std::optional<NotificationCenter::Authorization> authorizationOf(NotificationCenter& center)
{
    std::optional<NotificationCenter::Authorization> answer;
    center.queryAuthorization([&](NotificationCenter::Authorization a) { answer = a; });
    EXPECT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    return answer;
}

// Leaves out "sound", so the sound test can use this list for its silent server. "body-markup" is
// what makes the centre escape a body.
const QStringList kFullCapabilities {"actions", "body", "body-markup"};

// A centre posting one notification to a running fake server, with its id on the server.
struct Posted {
    // Declared before the centre and so destroyed after it: the server is still there while the
    // centre goes.
    FakeNotificationServer server {kFullCapabilities};
    DBusNotificationCenter center;
    uint id = 0;
    bool started = false;

    // Starts the server on the first call, posts, and waits until the server has the notification.
    // False means that the server did not start or that nothing arrived; id then keeps its old
    // value.
    bool post(const QString& identifier, const QString& body)
    {
        // The assignment inside the condition remembers a successful start, so a second post goes
        // to the same server.
        if (!started && !(started = server.start()))
            return false;
        // Taken before posting, so that a second call waits for its own notification and is not
        // satisfied by the first.
        const auto before = server.received.size();
        center.post(identifier, "Daily vesk quota reached", body);
        if (!processEventsUntil([&] { return server.received.size() > before; }))
            return false;
        // Holds the latest id only; a test that needs an earlier one copies it before it posts
        // again.
        id = server.received.back().id;
        return true;
    }
};

} // namespace

TEST(DBusNotificationCenter, NoServerOnTheBusCountsAsDenied)
{
    // No server is started here, so the case relies on nobody else owning the notification name on
    // this bus.
    DBusNotificationCenter center;
    EXPECT_EQ(authorizationOf(center), NotificationCenter::Authorization::denied);
    // The optional tells "not answered yet" from "answered no".
    std::optional<bool> granted;
    center.requestAuthorization([&](bool g) { granted = g; });
    ASSERT_TRUE(processEventsUntil([&] { return granted.has_value(); }));
    EXPECT_FALSE(*granted);
}

TEST(DBusNotificationCenter, AServerOnTheBusCountsAsAuthorized)
{
    FakeNotificationServer server(kFullCapabilities);
    ASSERT_TRUE(server.start());
    DBusNotificationCenter center;
    EXPECT_EQ(authorizationOf(center), NotificationCenter::Authorization::authorized);
}

TEST(DBusNotificationCenter, PostsWithAnEscapedBodyAndTheDefaultAction)
{
    Posted posted;
    ASSERT_TRUE(posted.post("2024-03-05|prsMerged|3|", "3 / 3 PRs <b>opened</b> & \"more\""));
    const auto& sent = posted.server.received.back();
    EXPECT_EQ(sent.summary, "Daily vesk quota reached");
    EXPECT_EQ(sent.body, "3 / 3 PRs &lt;b&gt;opened&lt;/b&gt; &amp; &quot;more&quot;");
    // Actions arrive as a flat list of key and label pairs, so one action takes two entries. The
    // assertion also guards the index below.
    ASSERT_GE(sent.actions.size(), 2);
    EXPECT_EQ(sent.actions[0], "default");
    EXPECT_EQ(sent.hints.value("desktop-entry").toString(), "org.veskograph.Veskograph");
    EXPECT_EQ(sent.appName, "Veskograph");
}

TEST(DBusNotificationCenter, AServerWithoutMarkupGetsThePlainBody)
{
    // Without "body-markup" the server would show escapes as literal text, so the body has to
    // arrive as it was given.
    FakeNotificationServer server({"actions", "body"});
    ASSERT_TRUE(server.start());
    DBusNotificationCenter center;
    center.post("key", "Title", "a <b> & c");
    ASSERT_TRUE(processEventsUntil([&] { return !server.received.empty(); }));
    EXPECT_EQ(server.received[0].body, "a <b> & c");
}

TEST(DBusNotificationCenter, TheStandardSoundIsAskedForWhereTheServerPlaysSounds)
{
    // Each round ends with its server giving up the bus name, which lets the next round's server
    // take it.
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        FakeNotificationServer server(sound ? QStringList {"actions", "body", "sound"} : kFullCapabilities);
        ASSERT_TRUE(server.start());
        DBusNotificationCenter center;
        center.post("key", "Title", "body");
        ASSERT_TRUE(processEventsUntil([&] { return !server.received.empty(); }));
        const auto& hints = server.received[0].hints;
        EXPECT_EQ(hints.value("sound-name").toString(), sound ? "message-new-instant" : "");
        EXPECT_FALSE(hints.contains("suppress-sound"));
        EXPECT_FALSE(hints.contains("sound-file"));
        // A missing hint and an empty one both read as an empty string above; only this check
        // tells them apart.
        EXPECT_EQ(hints.contains("sound-name"), sound);
    }
}

TEST(DBusNotificationCenter, OnlyTheDefaultActionOfOurOwnNotificationFromTheServerCounts)
{
    Posted posted;
    ASSERT_TRUE(posted.post("2024-03-05|prsMerged|3|", "body"));
    QSignalSpy activations(&posted.center, &NotificationCenter::activated);

    // Id and key are both right here, so the sender is the only reason to ignore this signal.
    FakeNotificationServer::invokeActionAsIntruder(posted.id, "default");
    posted.server.invokeAction(posted.id + 100, "default"); // not posted by this process
    posted.server.invokeAction(posted.id, "snooze"); // not the default action
    posted.server.invokeAction(posted.id, "default");
    ASSERT_TRUE(processEventsUntil([&] { return activations.count() > 0; }));
    // The ignored signals were sent first, so they have been handled by now.
    ASSERT_EQ(activations.count(), 1);
    EXPECT_EQ(activations[0][0].toString(), "2024-03-05|prsMerged|3|");
}

TEST(DBusNotificationCenter, AClosedNotificationNoLongerCounts)
{
    Posted posted;
    ASSERT_TRUE(posted.post("first", "body"));
    const auto firstId = posted.id;
    ASSERT_TRUE(posted.post("second", "body"));
    QSignalSpy activations(&posted.center, &NotificationCenter::activated);

    // All three signals leave on the server's own connection and arrive in this order. When the
    // activation of "second" is seen, the one for the closed id has already been handled.
    posted.server.closeFromServer(firstId);
    posted.server.invokeAction(firstId, "default");
    posted.server.invokeAction(posted.id, "default");
    ASSERT_TRUE(processEventsUntil([&] { return activations.count() > 0; }));
    ASSERT_EQ(activations.count(), 1);
    EXPECT_EQ(activations[0][0].toString(), "second");
}

TEST(DBusNotificationCenter, RemoveAllClosesWhatWasPosted)
{
    Posted posted;
    ASSERT_TRUE(posted.post("first", "body"));
    posted.center.removeAll();
    ASSERT_TRUE(processEventsUntil([&] { return !posted.server.closed.empty(); }));
    // Comparing the whole list also shows that no other id was closed and that none was closed
    // twice.
    EXPECT_EQ(posted.server.closed, std::vector<uint> {posted.id});
}
