#include "model/PrivateFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vesk {
namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error)
{
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

} // namespace

void PrivateFile::write(const std::filesystem::path& target, std::string_view bytes)
{
    const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        fail("cannot create a temporary file", folder, errno);

    int error = 0;
    const char* what = nullptr;
    if (::fchmod(fd, 0600) != 0) {
        error = errno;
        what = "cannot restrict the file's mode";
    }
    for (std::size_t written = 0; what == nullptr && written < bytes.size();) {
        const auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            what = "cannot write the file";
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (what == nullptr && ::fsync(fd) != 0) {
        error = errno;
        what = "cannot flush the file";
    }
    if (::close(fd) != 0 && what == nullptr) {
        error = errno;
        what = "cannot close the file";
    }
    if (what == nullptr && std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        what = "cannot replace the file";
    }
    if (what != nullptr) {
        ::unlink(temporary.c_str());
        fail(what, target, error);
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

} // namespace vesk
