#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

class QSocketNotifier;
class QTimer;

namespace vesk {

// Keeps one running copy per user: two would overwrite each other's settings and tokens. The first copy listens
// on a local (AF_UNIX) socket in the user's runtime folder (user-only access); a later copy connects, hands over
// the one word "open" and exits. Whatever else a later start was given (a URL, say) is never passed on. Plain
// sockets under a socket notifier, so that the program needs no network library for it. The copy that listens
// holds a lock on a file beside the socket for as long as it lives, so that no later start ever takes a live
// copy's socket for one left behind.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kSocketName = "org.veskograph.Veskograph.socket";
    static constexpr const char* kLockName = "org.veskograph.Veskograph.lock";
    // Locked (flock) by the listening copy for its whole life; the system lets go of it however the copy ends.
    static constexpr const char* kRunningName = "org.veskograph.Veskograph.running";
    static constexpr const char* kOpenWord = "open";
    // A message is read up to this many bytes; anything longer is dropped unread.
    static constexpr qsizetype kMaxMessageBytes = 64;
    // How long a connection may take to say its word.
    static constexpr std::chrono::milliseconds kReadTimeout {2000};
    // Connections handled at once; more wait unaccepted until one of them closes.
    static constexpr int kMaxConnections = 8;
    // While others wait, a connection that has sent nothing for this long gives up its place: a peer that
    // means to talk sends its word as soon as it is connected.
    static constexpr std::chrono::milliseconds kIdleGrace {10};
    // How long a later start keeps trying while the running copy's queue of connections is full.
    static constexpr std::chrono::milliseconds kBusyTimeout {3000};

    enum class Role {
        // No other copy answered: this one listens and carries on.
        first,
        // Another copy answered and was told to open its window: this one should exit.
        forwarded,
        // Neither: `problem` says why and where (no runtime folder, something else where the lock or the
        // socket belongs, a running copy that does not answer, the socket could not be made). The program must
        // not run unguarded then.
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

    // Connects first: a copy that answers is told "open" (forwarded). When nothing listens (no socket, or the
    // connection is refused) and no live copy holds the running lock, a socket file left behind by a copy that
    // died is replaced and this copy listens (first). A running copy whose queue stays full for kBusyTimeout,
    // or that holds the running lock but refuses connections, fails the claim; its socket is left alone.
    // Probe and listen happen under a lock file, so two copies started together cannot both listen. Anything
    // but a file where the locks belong, or anything but a socket where the socket belongs (a folder, a
    // symbolic link), fails at once and is left as it is.
    Claim claim();
    bool isListening() const { return listener_ >= 0; }

signals:
    // Another start asked for the main window.
    void openRequested();

private:
    class Connection;

    void acceptConnections();
    bool dropOldestIdle();
    void connectionClosed(Connection& connection);
    Claim forward();
    Claim listen();

    std::optional<std::filesystem::path> folder_;
    int listener_ = -1;
    int running_ = -1; // the running lock's descriptor while listening
    QSocketNotifier* incoming_ = nullptr;
    QTimer* pressure_ = nullptr; // looks again at idle connections while others wait
    std::vector<Connection*> connections_; // being read now, oldest first
};

} // namespace vesk
