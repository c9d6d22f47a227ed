#include "app/shell/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

namespace vesk {

namespace {

constexpr std::chrono::milliseconds kConnectTimeout {1000};
constexpr std::chrono::milliseconds kLockTimeout {5000};

QString qPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

std::string lastError()
{
    return std::strerror(errno);
}

// The socket address of a path; none when the path is too long for one.
std::optional<sockaddr_un> addressOf(const std::filesystem::path& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.empty() || text.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

const sockaddr* asSocketAddress(const sockaddr_un& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

// Closes a descriptor at the end of scope unless it was released.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    { }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Whether the other end of a connected socket runs as this user. The runtime folder already keeps others out;
// this also holds when the socket is reached some other way.
bool peerIsThisUser(int fd)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::getuid();
}

// What stands at `path` when it is not what belongs there ("a folder", "a symbolic link", ...); none when the
// path is free or holds the expected kind (`wanted`, an S_IFMT value). Links are looked at, never followed.
std::optional<std::string> obstacle(const std::filesystem::path& path, mode_t wanted)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    const mode_t kind = info.st_mode & S_IFMT;
    if (kind == wanted)
        return std::nullopt;
    switch (kind) {
    case S_IFLNK:
        return "a symbolic link";
    case S_IFDIR:
        return "a folder";
    case S_IFREG:
        return "a file";
    case S_IFSOCK:
        return "a socket";
    default:
        return "a device or pipe";
    }
}

bool sendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

} // namespace

// One accepted connection: reads its first line, bounded in size and time, and answers only "open".
class SingleInstance::Connection : public QObject {
public:
    Connection(int fd, SingleInstance& instance)
        : QObject(&instance)
        , fd_(fd)
        , instance_(instance)
        , notifier_(fd, QSocketNotifier::Read)
    {
        instance_.connections_.push_back(this);
        accepted_.start();
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { finish(false); });
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { read(); });
        timer_.start(SingleInstance::kReadTimeout);
        read();
    }
    ~Connection() override { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Nothing has arrived for at least `grace` since it was accepted, not even bytes this has not read yet.
    bool idleFor(std::chrono::milliseconds grace) const
    {
        int waiting = 0;
        return buffer_.isEmpty() && std::chrono::nanoseconds(accepted_.nsecsElapsed()) >= grace
            && ::ioctl(static_cast<int>(notifier_.socket()), FIONREAD, &waiting) == 0 && waiting == 0;
    }
    // Closes it unheard, for one that waits.
    void drop() { finish(false); }

private:
    // Takes what has arrived, never more than one byte past the limit.
    void read()
    {
        if (done_)
            return;
        char bytes[SingleInstance::kMaxMessageBytes + 1];
        while (buffer_.size() <= SingleInstance::kMaxMessageBytes) {
            const auto wanted = static_cast<std::size_t>(SingleInstance::kMaxMessageBytes + 1 - buffer_.size());
            const ssize_t got = ::recv(fd_, bytes, wanted, 0);
            if (got > 0) {
                buffer_.append(bytes, got);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            // The other end closed (or the connection broke): what came before is the message.
            finish(true);
            return;
        }
        if (buffer_.contains('\n') || buffer_.size() > SingleInstance::kMaxMessageBytes)
            finish(false);
    }

    // The message is the first line, or everything sent before the other end closed; a connection that runs
    // out of time or sends too much says nothing.
    void finish(bool closedByPeer)
    {
        if (done_)
            return;
        done_ = true;
        timer_.stop();
        // Closed now, not when the event loop gets round to deleting this: a burst of connections would
        // otherwise hold a descriptor each until then.
        close();
        instance_.connectionClosed(*this);
        const qsizetype end = buffer_.indexOf('\n');
        const bool complete = end >= 0 || closedByPeer;
        const QByteArray word = end < 0 ? buffer_ : buffer_.left(end);
        const bool open
            = complete && buffer_.size() <= SingleInstance::kMaxMessageBytes && word == SingleInstance::kOpenWord;
        deleteLater();
        if (open)
            emit instance_.openRequested();
    }

    void close()
    {
        notifier_.setEnabled(false);
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
    }

    int fd_;
    SingleInstance& instance_;
    QSocketNotifier notifier_;
    QTimer timer_;
    QElapsedTimer accepted_;
    QByteArray buffer_;
    bool done_ = false;
};

std::optional<std::filesystem::path> SingleInstance::standardFolder()
{
    // Qt checks that the folder is ours and narrows it to 0700; it gives nothing when it is someone else's.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return std::nullopt;
    return std::filesystem::path(folder.toStdString());
}

SingleInstance::SingleInstance(std::optional<std::filesystem::path> folder, QObject* parent)
    : QObject(parent)
    , folder_(std::move(folder))
{ }

SingleInstance::~SingleInstance()
{
    // The connections, children, go after this: each closes its own socket.
    if (listener_ < 0)
        return;
    delete std::exchange(incoming_, nullptr);
    ::close(listener_);
    ::unlink(socketPath().c_str());
    // Last: a start that finds the lock free may take the path at once.
    ::close(running_);
}

std::filesystem::path SingleInstance::socketPath() const
{
    return folder_ ? *folder_ / kSocketName : std::filesystem::path();
}

SingleInstance::Claim SingleInstance::claim()
{
    if (!folder_)
        return {Role::failed, "no private runtime folder for the single-instance socket"};
    if (!addressOf(socketPath()))
        return {Role::failed, "the path " + socketPath().string() + " is too long for a socket"};
    // Whatever else stands where the lock or the socket belongs is someone's: never followed, never removed.
    const auto lockPath = *folder_ / kLockName;
    for (const auto& path : {lockPath, *folder_ / kRunningName})
        if (const auto what = obstacle(path, S_IFREG))
            return {Role::failed, "there is " + *what + " at " + path.string() + ", where Veskograph keeps its lock"};
    if (const auto what = obstacle(socketPath(), S_IFSOCK))
        return {
            Role::failed, "there is " + *what + " at " + socketPath().string() + ", where Veskograph keeps its socket"};
    QLockFile lock(qPath(lockPath));
    if (!lock.tryLock(static_cast<int>(kLockTimeout.count())))
        return {Role::failed, "another start of Veskograph holds " + lockPath.string()};
    const Claim forwarded = forward();
    if (forwarded.role == Role::forwarded)
        return forwarded;
    return listen();
}

SingleInstance::Claim SingleInstance::forward()
{
    using Clock = std::chrono::steady_clock;
    const auto address = addressOf(socketPath());
    const auto deadline = Clock::now() + kBusyTimeout;
    for (;;) {
        const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (socket.get() < 0)
            return {Role::failed, "could not make a socket: " + lastError()};
        // Connecting and sending each wait at most this long (never zero: that would mean for ever).
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const auto wait = std::clamp(left, std::chrono::milliseconds {1}, kConnectTimeout);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timeval timeout {static_cast<time_t>(seconds.count()),
            static_cast<suseconds_t>(std::chrono::microseconds(wait - seconds).count())};
        ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        const auto tried = Clock::now();
        if (::connect(socket.get(), asSocketAddress(*address), sizeof *address) == 0) {
            if (!sendAll(socket.get(), std::string(kOpenWord) + "\n"))
                return {Role::failed, "the running Veskograph did not take the request: " + lastError()};
            return {Role::forwarded, {}};
        }
        const int error = errno;
        // Only these say that no copy listens; listen() still makes sure that no live one holds the path.
        if (error == ENOENT || error == ECONNREFUSED)
            return {Role::first, {}};
        if (error != EAGAIN && error != EINTR)
            return {Role::failed,
                "could not reach the running Veskograph at " + socketPath().string() + ": " + std::strerror(error)};
        // A full queue: a live copy behind it that has not taken its connections yet.
        if (Clock::now() >= deadline)
            return {Role::failed,
                "the running Veskograph does not answer at " + socketPath().string()
                    + " (its queue of connections stayed full for "
                    + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kBusyTimeout).count()) + " s)"};
        if (Clock::now() - tried < std::chrono::milliseconds {10})
            std::this_thread::sleep_for(std::chrono::milliseconds {10});
    }
}

SingleInstance::Claim SingleInstance::listen()
{
    const auto path = socketPath();
    const auto failure = [&](const std::string& what) {
        return Claim {Role::failed, "could not listen on " + path.string() + ": " + what + ": " + lastError()};
    };
    // Nothing listens, but a live copy may still hold the path (one that closed its listener, or that is being
    // set up): the running lock says. Only once it is ours is a socket there one left by a copy that is gone
    // (claim() has made sure it is a socket, if anything).
    const auto runningPath = *folder_ / kRunningName;
    Descriptor running(::open(runningPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (running.get() < 0)
        return failure("the lock " + runningPath.string() + " could not be opened");
    if (::flock(running.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return {Role::failed,
                "the running Veskograph holds " + runningPath.string() + " but does not answer at " + path.string()};
        return failure("the lock " + runningPath.string() + " could not be taken");
    }
    if (!obstacle(path, S_IFSOCK))
        ::unlink(path.c_str());

    // Bound in a new folder of the user's alone, narrowed to the user, and only then moved into place: the socket
    // is never reachable with wider rights.
    std::string stagingName = (*folder_ / ".vesk-XXXXXX").string();
    if (::mkdtemp(stagingName.data()) == nullptr)
        return failure("no staging folder");
    const std::filesystem::path staging(stagingName);
    const auto staged = staging / "s";
    const auto stagedAddress = addressOf(staged);
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const auto cleanUp = [&] {
        ::unlink(staged.c_str());
        ::rmdir(staging.c_str());
    };
    if (!stagedAddress || socket.get() < 0
        || ::bind(socket.get(), asSocketAddress(*stagedAddress), sizeof *stagedAddress) != 0
        || ::chmod(staged.c_str(), S_IRWXU) != 0 || ::listen(socket.get(), SOMAXCONN) != 0
        || ::rename(staged.c_str(), path.c_str()) != 0) {
        const Claim failed = failure("the socket could not be made");
        cleanUp();
        return failed;
    }
    cleanUp();

    listener_ = socket.release();
    running_ = running.release();
    incoming_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(incoming_, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    pressure_ = new QTimer(this);
    pressure_->setSingleShot(true);
    pressure_->setTimerType(Qt::PreciseTimer);
    pressure_->setInterval(kIdleGrace);
    // Fires again at once while connections wait.
    connect(pressure_, &QTimer::timeout, incoming_, [this] { incoming_->setEnabled(true); });
    return {Role::first, {}};
}

void SingleInstance::acceptConnections()
{
    // A bounded batch per turn of the event loop; the notifier fires again while more are waiting.
    for (int batch = 0; batch < kMaxConnections * 4; ++batch) {
        if (std::ssize(connections_) >= kMaxConnections && !dropOldestIdle()) {
            // The rest wait in the socket's backlog, costing no descriptor, until one of these closes or has
            // been idle long enough to make room.
            incoming_->setEnabled(false);
            pressure_->start();
            return;
        }
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none left (or none to be had now)
        }
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        new Connection(fd, *this);
    }
}

// Called only while connections wait behind the full set: a connection that never sends would otherwise keep
// its place for the whole read timeout.
bool SingleInstance::dropOldestIdle()
{
    const auto idle = std::find_if(connections_.begin(), connections_.end(),
        [](const Connection* connection) { return connection->idleFor(kIdleGrace); });
    if (idle == connections_.end())
        return false;
    (*idle)->drop();
    return true;
}

void SingleInstance::connectionClosed(Connection& connection)
{
    std::erase(connections_, &connection);
    if (incoming_ != nullptr && std::ssize(connections_) < kMaxConnections)
        incoming_->setEnabled(true);
}

} // namespace vesk
