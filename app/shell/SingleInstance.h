#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <QObject>

class QSocketNotifier;

namespace vesk {

// Keeps one running copy per user: two would overwrite each other's settings and tokens. The first copy listens
// on a local (AF_UNIX) socket in the user's runtime folder (user-only access); a later copy connects, hands over
// the one word "open" and exits. Whatever else a later start was given (a URL, say) is never passed on. Plain
// sockets under a socket notifier, so that the program needs no network library for it.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kSocketName = "org.veskograph.Veskograph.socket";
    static constexpr const char* kLockName = "org.veskograph.Veskograph.lock";
    static constexpr const char* kOpenWord = "open";
    // A message is read up to this many bytes; anything longer is dropped unread.
    static constexpr qsizetype kMaxMessageBytes = 64;
    // How long a connection may take to say its word.
    static constexpr std::chrono::milliseconds kReadTimeout {2000};
    // Connections handled at once; more wait unaccepted until one of them closes.
    static constexpr int kMaxConnections = 8;

    enum class Role {
        // No other copy answered: this one listens and carries on.
        first,
        // Another copy answered and was told to open its window: this one should exit.
        forwarded,
        // Neither: `problem` says why and where (no runtime folder, something else where the lock or the
        // socket belongs, the socket could not be made). The program must not run unguarded then.
        failed,
    };
    struct Claim {
        Role role = Role::failed;
        std::string problem;
    };

    // The user's runtime folder ($XDG_RUNTIME_DIR, checked to be the user's own and private).
    static std::optional<std::filesystem::path> standardFolder();

    // The socket and its lock file live in `folder`.
    explicit SingleInstance(std::optional<std::filesystem::path> folder = standardFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    std::filesystem::path socketPath() const;

    // Connects first: a copy that answers is told "open" (forwarded). When nothing answers, a socket file left
    // behind by a copy that died is replaced and this copy listens (first). Probe and listen happen under a
    // lock file, so two copies started together cannot both listen. Anything but a file where the lock
    // belongs, or anything but a socket where the socket belongs (a folder, a symbolic link), fails at once
    // and is left as it is.
    Claim claim();
    bool isListening() const { return listener_ >= 0; }

signals:
    // Another start asked for the main window.
    void openRequested();

private:
    class Connection;

    void acceptConnections();
    void connectionClosed();
    Claim forward();
    Claim listen();

    std::optional<std::filesystem::path> folder_;
    int listener_ = -1;
    QSocketNotifier* incoming_ = nullptr;
    int connections_ = 0; // being read now
};

} // namespace vesk
