#include "support/HeldFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::testing {

HeldFile::HeldFile(const std::filesystem::path& path)
    : fd_(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC))
{ }

HeldFile::~HeldFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

::testing::AssertionResult HeldFile::isStillAt(const std::filesystem::path& path) const
{
    struct stat held { };
    struct stat there { };
    if (fd_ < 0 || ::fstat(fd_, &held) != 0)
        return ::testing::AssertionFailure() << "nothing was held for " << path;
    if (::lstat(path.c_str(), &there) != 0)
        return ::testing::AssertionFailure() << path << " names nothing now";
    if (held.st_dev != there.st_dev || held.st_ino != there.st_ino)
        return ::testing::AssertionFailure() << path << " names another file now";
    return ::testing::AssertionSuccess() << path << " still names the held file";
}

} // namespace vesk::testing
