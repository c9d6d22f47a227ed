// Run under `prlimit --nofile=64` (see CMakeLists.txt): a burst of connections to the guard must leave the
// program its descriptors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include <QCoreApplication>
#include <QSignalSpy>

#include "app/shell/SingleInstance.h"
#include "platform-tests/PlatformTestSupport.h"
#include "support/TempDir.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

int openDescriptors()
{
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            ++count;
    return count;
}

// Another program knocking: connect, say "open", hang up; at most one descriptor of ours at a time.
bool knock(const std::filesystem::path& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::send(fd, "open\n", 5, MSG_NOSIGNAL) == 5;
    ::close(fd);
    return sent;
}

} // namespace

TEST(SingleInstanceBurst, ABurstOfConnectionsLeavesTheProgramItsDescriptors)
{
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_LE(limit.rlim_cur, 64U) << "run this under prlimit --nofile=64";

    TempDir runtime;
    ::chmod(runtime.path().c_str(), 0700);
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim().role, SingleInstance::Role::first);
    const int before = openDescriptors();

    // Each word read: the program must still be able to open a file, and never hold more than the guard's
    // connections (and the knocker's one) beyond what it had.
    int most = 0;
    int filesRefused = 0;
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    QObject::connect(&first, &SingleInstance::openRequested, [&] {
        most = std::max(most, openDescriptors());
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            ++filesRefused;
        else
            ::close(fd);
    });

    constexpr int kKnocks = 3000;
    std::atomic<int> knocked {0};
    std::thread knocker([&] {
        for (int i = 0; i < kKnocks; ++i)
            if (knock(first.socketPath()))
                ++knocked;
    });
    processEventsUntil([&] { return knocked == kKnocks && opened.count() == kKnocks; });
    knocker.join();

    EXPECT_EQ(knocked, kKnocks);
    EXPECT_EQ(opened.count(), kKnocks) << "every word was read; none was dropped for want of room";
    EXPECT_EQ(filesRefused, 0);
    EXPECT_LE(most, before + SingleInstance::kMaxConnections + 1);
    EXPECT_EQ(openDescriptors(), before);
}
