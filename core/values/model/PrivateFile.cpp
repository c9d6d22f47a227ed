#include "model/PrivateFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vesk {
namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error)
{
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` is `prefix` followed by the six letters and digits mkostemp puts in place of XXXXXX.
bool isTemporaryName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
        return false;
    for (const char c : name.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Removes the temporary files of earlier writes of this target that were killed before their rename. A write
// in progress holds a lock on its temporary file, so only files that nobody holds go.
void removeLeftovers(const std::filesystem::path& folder, std::string_view prefix)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto path = it->path();
        std::error_code typeError;
        if (!isTemporaryName(path.filename().string(), prefix)
            || it->symlink_status(typeError).type() != std::filesystem::file_type::regular)
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {
        }, named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// A new temporary file beside the target, locked for the whole write. Another write's cleaning may remove it
// between its creation and the lock; then another name is tried.
int lockedTemporary(std::string& temporary, const std::string& pattern, const std::filesystem::path& folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = pattern;
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            fail("cannot create a temporary file", folder, errno);
        // Where the file system has no locks the write goes on unlocked, and no write removes anything there.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) { }
        struct stat opened {
        }, named {};
        if (::fstat(fd, &opened) == 0 && ::lstat(temporary.c_str(), &named) == 0 && sameFile(opened, named))
            return fd;
        ::close(fd);
    }
    fail("cannot create a temporary file", folder, EEXIST);
}

} // namespace

void PrivateFile::write(const std::filesystem::path& target, std::string_view bytes, Durability durability)
{
    const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const std::string prefix = "." + target.filename().string() + ".";
    removeLeftovers(folder, prefix);
    std::string temporary;
    const int fd = lockedTemporary(temporary, (folder / (prefix + "XXXXXX")).string(), folder);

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
    const bool flushed = durability == Durability::flushed;
    if (what == nullptr && flushed && ::fsync(fd) != 0) {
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
    if (!flushed)
        return;
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

} // namespace vesk
