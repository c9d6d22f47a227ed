#include "platform-tests/PlatformTestSupport.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace vesk::testing {
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool anyFileContains(const std::filesystem::path& folder, const std::string& needle)
{
    if (!std::filesystem::exists(folder))
        return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && readFile(entry.path()).find(needle) != std::string::npos)
            return true;
    return false;
}

unsigned modeOf(const std::filesystem::path& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

bool processEventsUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer guard(30000);
    while (!condition()) {
        if (guard.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace vesk::testing
