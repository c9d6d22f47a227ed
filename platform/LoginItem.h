#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QObject>

#include "platform/Outcome.h"

namespace vesk {

// Whether the program starts when the user logs in: its entry in the desktop's autostart folder
// ($XDG_CONFIG_HOME/autostart/org.veskograph.Veskograph.desktop), which starts the running program by its
// absolute path. Fields change only through setEnabled() and refresh(); GUI thread only.
class LoginItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(std::optional<std::string> error READ error NOTIFY errorChanged)

public:
    enum class Status {
        // No autostart entry.
        notRegistered,
        // The entry starts this program's file.
        enabled,
        // The entry exists but the desktop was told not to start it (Hidden, or switched off in the desktop's
        // startup applications).
        requiresApproval,
        // The entry's program is missing or not executable, or the entry cannot be read.
        notFound,
    };
    Q_ENUM(Status)

    static constexpr const char* kErrorPrefix = "Could not change the login item: ";
    static constexpr const char* kRemovalPrefix = "The login item could not be removed: ";
    static constexpr std::size_t kMaxEntryBytes = 64 * 1024;

    // Where the entry lives and which program it starts.
    struct Location {
        // None when no configuration folder can be resolved.
        std::optional<std::filesystem::path> entry;
        // Empty when the running program's own path is unknown.
        std::filesystem::path program;

        // The user's autostart folder and the running program (/proc/self/exe).
        static Location standard();
    };

    explicit LoginItem(Location location = Location::standard(), QObject* parent = nullptr);

    Status status() const { return status_; }
    const std::optional<std::string>& error() const { return error_; }

    // Writes (true) or deletes (false) the entry; `error` tells why it failed, or is cleared; `status` is read
    // again either way.
    void setEnabled(bool on);
    // Reads the status again (the user may have changed the entry in the desktop's startup applications).
    void refresh();

    // Deletes the entry unless there is none. A text for the user when that failed, else none.
    static std::optional<std::string> unregisterIfRegistered(const Location& location = Location::standard());

    // The status the entry at `location` gives now.
    static Status read(const Location& location);
    static Outcome<> install(const Location& location);
    static Outcome<> uninstall(const Location& location);

signals:
    void statusChanged(vesk::LoginItem::Status status);
    void errorChanged(const std::optional<std::string>& error);

private:
    void setStatus(Status status);
    void setError(std::optional<std::string> error);

    Location location_;
    Status status_ = Status::notRegistered;
    std::optional<std::string> error_;
};

} // namespace vesk
