/*
 * Tests the guard that lets one copy of the program run per runtime folder, by claiming a folder
 * and talking to the guard's Unix socket. A claim ends as first, which listens, as forwarded,
 * which has the listening copy told to open, or as failed with a problem text. The helpers play
 * other programs. Accepted words show up as openRequested signals once events are processed, so
 * the tests send first, then turn the event loop and count.
 */
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QSignalSpy>

#include "app/shell/SingleInstance.h"
#include "platform-tests/PlatformTestSupport.h"
#include "support/HeldFile.h"
#include "support/TempDir.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// Sends raw bytes the way another program might, then hangs up (or stays connected).
void send(const SingleInstance& instance, const QByteArray& bytes, bool hangUp = true)
{
    auto* socket = new QLocalSocket(QCoreApplication::instance()); // one left connected goes with the program
    socket->connectToServer(QString::fromStdString(instance.socketPath().string()));
    ASSERT_TRUE(socket->waitForConnected(2000));
    socket->write(bytes);
    // waitForBytesWritten returns false when nothing is pending, so the empty message has to skip
    // it.
    ASSERT_TRUE(bytes.isEmpty() || socket->waitForBytesWritten(2000));
    if (hangUp) {
        socket->disconnectFromServer();
        socket->deleteLater();
    }
}

// A plain socket connected to `path` that never sends; -1 when the connection was refused.
int connectSilently(const std::filesystem::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The zeroed array is filled to at most one byte less than its size, so the path stays
    // terminated; a longer one would be cut without an error.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // connect succeeds as soon as the listener's backlog takes the connection, so a descriptor
    // returned here does not mean the guard has accepted it. The caller must close it.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A bound socket whose process is gone: the file stays, nobody accepts.
void bindLeftBehind(const std::filesystem::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // bind creates the socket file and closing the descriptor does not remove it. listen is never
    // called, so a later connect to the path is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

struct SingleInstanceTest : ::testing::Test {
    TempDir runtime;
};

} // namespace

TEST_F(SingleInstanceTest, TheFirstStartListensOnAPrivateSocketAndALaterOneForwardsOpen)
{
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim().role, SingleInstance::Role::first);
    EXPECT_TRUE(first.isListening());
    // 077 picks the group and other bits: mode 0600 leaves 0, while 0755 would leave 055.
    EXPECT_EQ(modeOf(first.socketPath()) & 077u, 0u) << "others may not connect";
    QSignalSpy opened(&first, &SingleInstance::openRequested);

    SingleInstance second(runtime.path());
    EXPECT_EQ(second.claim().role, SingleInstance::Role::forwarded);
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(processEventsUntil([&] { return opened.count() == 1; }));
    EXPECT_FALSE(std::filesystem::exists(runtime.path() / SingleInstance::kLockName)) << "the lock is let go";
}

TEST_F(SingleInstanceTest, OnlyTheWordOpenIsAccepted)
{
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim().role, SingleInstance::Role::first);
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    struct Case {
        QByteArray bytes;
        bool accepted;
    };
    // The word must be the whole first line, in lower case and with nothing around it; a hang-up
    // ends the line as a newline does. The last case puts kMaxMessageBytes spaces after the word,
    // so its newline comes only beyond the limit.
    const Case cases[] = {
        {"open\n", true},
        {"open", true}, // the sender hung up after the word
        {"open\nanything after the first line", true},
        {"OPEN\n", false},
        {"opened\n", false},
        {" open\n", false},
        {"veskograph://open\n", false},
        {"", false},
        {QByteArray(200, 'o'), false},
        {"open" + QByteArray(SingleInstance::kMaxMessageBytes, ' ') + "\n", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        send(first, c.bytes);
        // A sentinel that is accepted shows that the case before it has been handled.
        send(first, "open\n");
        ASSERT_TRUE(processEventsUntil([&] { return opened.count() >= 1 + (c.accepted ? 1 : 0); }));
        // An accepted case has waited for two signals, its own and the sentinel's, a refused one
        // for a single signal. That one could be the case's own if it were wrongly accepted, so
        // another turn lets a second arrive before the exact count.
        QCoreApplication::processEvents();
        EXPECT_EQ(opened.count(), c.accepted ? 2 : 1) << c.bytes.left(40).toStdString();
    }
}

TEST_F(SingleInstanceTest, ASilentConnectionHoldsUpNobody)
{
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim().role, SingleInstance::Role::first);
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    // Half of the word on a connection left open: the guard cannot yet tell whether the rest will
    // come when the second copy knocks.
    send(first, "op", false);
    SingleInstance second(runtime.path());
    EXPECT_EQ(second.claim().role, SingleInstance::Role::forwarded);
    EXPECT_TRUE(processEventsUntil([&] { return opened.count() == 1; }));
}

TEST_F(SingleInstanceTest, ConnectionsBeyondTheLimitWaitUntilOneCloses)
{
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim().role, SingleInstance::Role::first);
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    const auto connectSocket = [&](QLocalSocket& socket) {
        socket.connectToServer(QString::fromStdString(first.socketPath().string()));
        return socket.waitForConnected(2000);
    };
    // QLocalSocket can be neither copied nor moved, so the vector holds pointers. Clearing it
    // destroys the sockets, which hangs up all of them.
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < SingleInstance::kMaxConnections; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        ASSERT_TRUE(connectSocket(*silent.back()));
        silent.back()->write("op");
        silent.back()->flush();
    }
    QLocalSocket extra;
    ASSERT_TRUE(connectSocket(extra)); // into the backlog
    extra.write("open\n");
    extra.flush();
    // The bytes stay queued in the socket after the hang-up, so the guard can still read them once
    // it accepts.
    extra.disconnectFromServer();
    // While the eight are busy the guard takes no ninth, so it has not read its word.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Absence cannot be waited for, so the loop above gives the guard 20 turns of up to 10 ms to
    // take the connection too early.
    EXPECT_EQ(opened.count(), 0);

    // Hanging up after "op" says nothing; the room it leaves lets the waiting one in, and its word counts.
    silent.clear();
    EXPECT_TRUE(processEventsUntil([&] { return opened.count() == 1; }));
}

TEST_F(SingleInstanceTest, SomethingElseWhereTheLockOrTheSocketBelongsIsAFailureAndIsLeftAlone)
{
    // Another copy's live socket elsewhere: a link to it must not be followed.
    TempDir elsewhere;
    SingleInstance other(elsewhere.path());
    ASSERT_EQ(other.claim().role, SingleInstance::Role::first);
    QSignalSpy reached(&other, &SingleInstance::openRequested);
    const auto lock = runtime.path() / SingleInstance::kLockName;
    const auto socket = runtime.path() / SingleInstance::kSocketName;
    const auto running = runtime.path() / SingleInstance::kRunningName;
    const auto target = elsewhere.path() / "kept-file";
    std::ofstream(target) << "kept";

    struct Case {
        const char* what;
        std::filesystem::path at;
        std::function<void()> make;
        bool isLink;
    };
    const Case cases[] {
        {"a folder", socket, [&] { std::filesystem::create_directory(socket); }, false},
        {"a symbolic link", socket, [&] { std::filesystem::create_symlink(other.socketPath(), socket); }, true},
        {"a file", socket, [&] { std::ofstream(socket) << "x"; }, false},
        {"a symbolic link", lock, [&] { std::filesystem::create_symlink(target, lock); }, true},
        {"a folder", lock, [&] { std::filesystem::create_directory(lock); }, false},
        {"a symbolic link", running, [&] { std::filesystem::create_symlink(target, running); }, true},
    };
    for (const auto& c : cases) {
        c.make();
        SingleInstance instance(runtime.path());
        const auto claim = instance.claim();
        const std::string label = std::string(c.what) + " at " + c.at.filename().string();
        EXPECT_EQ(claim.role, SingleInstance::Role::failed) << label;
        EXPECT_NE(claim.problem.find(c.what), std::string::npos) << claim.problem;
        EXPECT_NE(claim.problem.find(c.at.string()), std::string::npos) << claim.problem;
        EXPECT_FALSE(instance.isListening()) << label;
        EXPECT_EQ(std::filesystem::is_symlink(c.at), c.isLink) << label << " is left as it was";
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(c.at))) << label;
        // Clears the path for the next case, which may use the same one. remove_all deletes a link
        // itself, not its target.
        std::filesystem::remove_all(c.at);
    }
    // A word sent through a followed link could still be unread in the other copy's socket, so
    // events run before the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(reached.count(), 0) << "the other copy was never told anything";
    EXPECT_TRUE(std::filesystem::exists(other.socketPath()));
    std::ifstream kept(target);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "kept");
}

TEST_F(SingleInstanceTest, SilentConnectionsGiveWayToOnesWaitingBehindThem)
{
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim().role, SingleInstance::Role::first);
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    // Far more than the guard could wait out one by one (eight at a time, each for the whole read timeout)
    // before processEventsUntil gives up; all are queued before the guard takes any.
    std::vector<int> silent;
    // Taken eight at a time, 400 connections make 50 rounds of the read timeout, all queued ahead
    // of the word sent below.
    for (int i = 0; i < 400; ++i) {
        const int fd = connectSilently(first.socketPath());
        ASSERT_GE(fd, 0);
        silent.push_back(fd);
    }
    send(first, "open\n");
    EXPECT_TRUE(processEventsUntil([&] { return opened.count() == 1; }));
    // Closed only now: had they hung up earlier, the guard would have had room again without
    // giving up on a silent one.
    for (const int fd : silent)
        ::close(fd);
}

TEST_F(SingleInstanceTest, ALiveCopysSocketIsNeverTakenForOneLeftBehind)
{
    // A copy that holds the running lock but takes no connection on its socket (its listener gone, say).
    const auto path = runtime.path() / SingleInstance::kSocketName;
    bindLeftBehind(path);
    const HeldFile liveCopys(path);
    ASSERT_TRUE(liveCopys.isHeld());
    const int live
        = ::open((runtime.path() / SingleInstance::kRunningName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock belongs to the open file description, not to the process, so this lock also conflicts
    // with a separate open of the file by a guard in this same process.
    ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);

    SingleInstance later(runtime.path());
    const auto claim = later.claim();
    // The socket refuses connections exactly as one left behind would; the held running lock is
    // what tells them apart. So the claim can neither forward its word nor replace the file.
    EXPECT_EQ(claim.role, SingleInstance::Role::failed);
    EXPECT_NE(claim.problem.find("does not answer"), std::string::npos) << claim.problem;
    EXPECT_FALSE(later.isListening());
    EXPECT_TRUE(liveCopys.isStillAt(path)) << "the live copy's socket is left where it is";
    EXPECT_EQ(connectSilently(path), -1) << "and nothing listens there in its stead";

    // Once that copy is gone, the socket is one left behind: the later copy listens there now, and a start
    // that connects to the path reaches it.
    ::close(live);
    // Closing the descriptor released the flock, as the copy's exit would. The instance that
    // failed before can claim again.
    ASSERT_EQ(later.claim().role, SingleInstance::Role::first);
    EXPECT_TRUE(later.isListening());
    // A socket file is at the path before and after, so existence would prove nothing; it must be
    // a different file.
    EXPECT_FALSE(liveCopys.isStillAt(path));
    QSignalSpy opened(&later, &SingleInstance::openRequested);
    SingleInstance next(runtime.path());
    EXPECT_EQ(next.claim().role, SingleInstance::Role::forwarded);
    EXPECT_TRUE(processEventsUntil([&] { return opened.count() == 1; }));
}

TEST_F(SingleInstanceTest, ASocketPathTooLongForASocketIsAFailureWithTheReason)
{
    // On Linux a socket address holds 108 bytes of path, so this one 120-character name is too
    // long by itself, however short the runtime folder's path is. As a folder name it is still
    // allowed.
    const auto deep = runtime.path() / std::string(120, 'd');
    std::filesystem::create_directories(deep);
    SingleInstance instance(deep);
    const auto claim = instance.claim();
    EXPECT_EQ(claim.role, SingleInstance::Role::failed);
    EXPECT_NE(claim.problem.find("too long"), std::string::npos) << claim.problem;
    EXPECT_FALSE(instance.isListening());
}

TEST_F(SingleInstanceTest, ASocketFileLeftByACopyThatDiedIsReplaced)
{
    const auto path = runtime.path() / SingleInstance::kSocketName;
    bindLeftBehind(path);
    ASSERT_TRUE(std::filesystem::exists(path));

    // Unlike the live copy's case, nobody holds the running lock here, so the very first claim may
    // replace the socket.
    SingleInstance instance(runtime.path());
    EXPECT_EQ(instance.claim().role, SingleInstance::Role::first);
    EXPECT_TRUE(instance.isListening());
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderNothingListensAndTheReasonIsGiven)
{
    SingleInstance instance(std::nullopt);
    const auto claim = instance.claim();
    EXPECT_EQ(claim.role, SingleInstance::Role::failed);
    EXPECT_FALSE(claim.problem.empty());
    EXPECT_FALSE(instance.isListening());
}

TEST_F(SingleInstanceTest, TheSocketFileGoesWithTheFirstCopy)
{
    {
        SingleInstance first(runtime.path());
        ASSERT_EQ(first.claim().role, SingleInstance::Role::first);
        // Shows that the file was there, so its absence after the scope means the guard removed
        // it.
        ASSERT_TRUE(std::filesystem::exists(first.socketPath()));
    }
    EXPECT_FALSE(std::filesystem::exists(runtime.path() / SingleInstance::kSocketName));
    SingleInstance next(runtime.path());
    EXPECT_EQ(next.claim().role, SingleInstance::Role::first);
}
