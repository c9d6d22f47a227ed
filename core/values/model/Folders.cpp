/*
 * Resolves the user's folders from environment variables, with the home folder as fallback, and
 * creates folders for their owner alone. A lookup that fails travels as an empty optional from
 * home through baseFolder and below to the caller. Nothing is cached, so a lookup reads the
 * environment again each time. createPrivate stands apart: it takes whatever path it is given and
 * reports failure by throwing.
 */
#include "model/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "model/BuildInfo.h"

namespace vesk {
namespace {

std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> home()
{
    // HOME wins; the user database is asked only when the variable gives no absolute path.
    if (auto fromEnvironment = absoluteFromEnvironment("HOME"))
        return fromEnvironment;
    // sysconf returns -1 when the system states no limit, and the fixed size is used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    // A user without an entry gives a return value of 0 with a null result, so both need testing.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr
        || found->pw_dir == nullptr)
        return std::nullopt;
    // Copies the text out, because pw_dir points into the local buffer.
    std::filesystem::path path(found->pw_dir);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> baseFolder(const char* variable, const char* underHome)
{
    if (auto fromEnvironment = absoluteFromEnvironment(variable))
        return fromEnvironment;
    if (auto homeFolder = home())
        return *homeFolder / underHome;
    return std::nullopt;
}

std::optional<std::filesystem::path> below(std::optional<std::filesystem::path> base, const char* name)
{
    if (!base)
        return std::nullopt;
    return *base / name;
}

} // namespace

std::optional<std::filesystem::path> Folders::configHome()
{
    return baseFolder("XDG_CONFIG_HOME", ".config");
}

std::optional<std::filesystem::path> Folders::dataHome()
{
    return baseFolder("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> Folders::cacheHome()
{
    return baseFolder("XDG_CACHE_HOME", ".cache");
}

std::optional<std::filesystem::path> Folders::configuration()
{
    return below(configHome(), "veskograph");
}

std::optional<std::filesystem::path> Folders::applicationSupport()
{
    return below(dataHome(), "Veskograph");
}

std::optional<std::filesystem::path> Folders::sharedContainer()
{
    return below(applicationSupport(), "shared");
}

std::optional<std::filesystem::path> Folders::caches()
{
    return below(cacheHome(), VESK_APP_ID);
}

void Folders::createPrivate(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> missing;
    // Climbs to the nearest existing ancestor and collects the missing folders deepest first: with
    // only /a present, /a/b/c leaves /a/b/c, then /a/b.
    for (auto current = folder; !current.empty(); current = current.parent_path()) {
        std::error_code error;
        // With an error code this does not throw. A path that cannot be looked up, say below a
        // folder without search permission, counts as missing and is left to mkdir to report.
        const auto status = std::filesystem::status(current, error);
        if (std::filesystem::exists(status)) {
            // status follows symbolic links, so a link to a folder is accepted.
            if (!std::filesystem::is_directory(status))
                throw std::filesystem::filesystem_error(
                    "not a folder", current, std::make_error_code(std::errc::not_a_directory));
            break;
        }
        missing.push_back(current);
        // The parent of the root is the root itself, so the loop would not end without this. A
        // relative path ends at the empty path instead.
        if (current == current.root_path())
            break;
    }
    // Reverse order makes each parent before its child.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue; // made by someone else meanwhile: not ours to change
            throw std::filesystem::filesystem_error(
                "cannot create the folder", *it, std::error_code(errno, std::generic_category()));
        }
        // The umask may have narrowed the mode further (or an odd one left it unusable): ours are exactly 0700.
        if (::chmod(it->c_str(), 0700) != 0)
            throw std::filesystem::filesystem_error(
                "cannot set the folder's mode", *it, std::error_code(errno, std::generic_category()));
    }
}

} // namespace vesk
