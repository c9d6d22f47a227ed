/*
 * Keeps the user's autostart entry and the status shown for it in step. The file on disk is the
 * source: read() works the status out from it, and install() and uninstall() change it and answer
 * with an Outcome. setEnabled() picks one of the two, turns a failure into the error text and then
 * reads the file again, so the status shows what is there even after a failed change. The static
 * functions use just the location they are given, so unregisterIfRegistered() works without an
 * object.
 */
#include "platform/LoginItem.h"

#include <fstream>
#include <system_error>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>

#include "model/BuildInfo.h"
#include "model/Folders.h"
#include "model/PrivateFile.h"
#include "platform/DesktopEntry.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> readBounded(const fs::path& file)
{
    std::error_code error;
    // Follows symbolic links, so a link to a regular file is read, while a folder, a pipe or a
    // dangling link gives none.
    if (!fs::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    // One byte more than allowed tells a file that is too large from one that fits exactly.
    std::string bytes(LoginItem::kMaxEntryBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Reading a file shorter than the buffer sets the fail and end-of-file bits, which is the
    // normal case here, so the test is bad(). With the limit of 65536 bytes the buffer holds
    // 65537: a count of 65536 passes, 65537 is refused.
    if (in.bad() || static_cast<std::size_t>(in.gcount()) > LoginItem::kMaxEntryBytes)
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// As the desktop would start it: an absolute path as it stands, a bare name through $PATH.
bool isRunnable(const std::string& program)
{
    fs::path path(program);
    if (!path.is_absolute()) {
        // A relative path with a slash, such as bin/tool, is neither absolute nor a bare name to
        // look up, so it counts as not runnable.
        if (program.find('/') != std::string::npos)
            return false;
        const QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
        if (found.isEmpty())
            return false;
        path = found.toStdString();
    }
    std::error_code error;
    // access() with X_OK also succeeds for a folder that may be searched, hence the test for a
    // regular file.
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::string fileProblem(const char* what, const fs::path& file, const std::error_code& error)
{
    return std::string(what) + " " + file.string() + " (" + error.message() + ")";
}

} // namespace

LoginItem::Location LoginItem::Location::standard()
{
    Location location;
    if (const auto config = Folders::configHome())
        location.entry = *config / "autostart" / (std::string(VESK_APP_ID) + ".desktop");
    std::error_code error;
    location.program = fs::read_symlink("/proc/self/exe", error);
    // An empty program makes install() refuse, while reading and deleting the entry still work.
    if (error)
        location.program.clear();
    return location;
}

// status_ is initialised from location_, so location_ must stay declared before it. No signal is
// emitted for this first status.
LoginItem::LoginItem(Location location, QObject* parent)
    : QObject(parent)
    , location_(std::move(location))
    , status_(read(location_))
{ }

void LoginItem::setEnabled(bool on)
{
    const auto outcome = on ? install(location_) : uninstall(location_);
    setError(outcome ? std::nullopt : std::optional(kErrorPrefix + outcome.reason()));
    refresh();
}

void LoginItem::refresh()
{
    setStatus(read(location_));
}

std::optional<std::string> LoginItem::unregisterIfRegistered(const Location& location)
{
    // An entry that is switched off or broken also counts as registered here and is deleted.
    if (read(location) == Status::notRegistered)
        return std::nullopt;
    const auto outcome = uninstall(location);
    if (outcome)
        return std::nullopt;
    return kRemovalPrefix + outcome.reason();
}

LoginItem::Status LoginItem::read(const Location& location)
{
    if (!location.entry)
        return Status::notRegistered;
    std::error_code error;
    // Looks at the link itself, not its target: a dangling link is an existing entry and ends as
    // notFound, not as notRegistered.
    const auto state = fs::symlink_status(*location.entry, error);
    if (state.type() == fs::file_type::not_found)
        return Status::notRegistered;
    const auto text = readBounded(*location.entry);
    if (!text)
        return Status::notFound;
    const auto keys = DesktopEntry::mainGroup(*text);
    const auto flag = [&keys](std::string_view key) -> std::optional<bool> {
        const auto it = keys.find(key);
        return it == keys.end() ? std::nullopt : DesktopEntry::booleanValue(it->second);
    };
    // A missing key gives none, which equals neither true nor false. This comes before Exec is
    // looked at, so an entry that is switched off reports requiresApproval even when its program
    // is gone.
    if (flag("Hidden") == true || flag("X-GNOME-Autostart-enabled") == false)
        return Status::requiresApproval;
    const auto exec = keys.find("Exec");
    if (exec == keys.end())
        return Status::notFound;
    const auto program = DesktopEntry::execProgram(exec->second);
    return program && isRunnable(*program) ? Status::enabled : Status::notFound;
}

Outcome<> LoginItem::install(const Location& location)
{
    if (!location.entry)
        return Outcome<>::failure("no configuration folder could be found");
    if (location.program.empty())
        return Outcome<>::failure("the program's own path is unknown");
    const auto exec = DesktopEntry::execValue(location.program);
    if (!exec)
        return Outcome<>::failure(
            "the program's path " + location.program.string() + " cannot be written into an autostart entry");
    const std::string bytes = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Veskograph\n"
                              "Exec="
        + *exec
        + "\n"
          "Icon=" VESK_APP_ID "\n"
          "Terminal=false\n";
    const fs::path folder = location.entry->parent_path();
    try {
        Folders::createPrivate(folder);
    } catch (const fs::filesystem_error& e) {
        return Outcome<>::failure(fileProblem("could not create the folder", folder, e.code()));
    }
    try {
        PrivateFile::write(*location.entry, bytes);
    } catch (const fs::filesystem_error& e) {
        return Outcome<>::failure(fileProblem("could not write", *location.entry, e.code()));
    }
    return Outcome<>::success();
}

Outcome<> LoginItem::uninstall(const Location& location)
{
    if (!location.entry)
        return Outcome<>::success();
    std::error_code error;
    // Removing a file that does not exist sets no error, so uninstalling twice succeeds.
    fs::remove(*location.entry, error);
    if (error)
        return Outcome<>::failure(fileProblem("could not delete", *location.entry, error));
    return Outcome<>::success();
}

void LoginItem::setStatus(Status status)
{
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged(status);
}

void LoginItem::setError(std::optional<std::string> error)
{
    if (error == error_)
        return;
    error_ = std::move(error);
    emit errorChanged(error_);
}

} // namespace vesk
