#include "app/shell/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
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

// Whether the other end of a connected socket runs as this user. The runtime folder already keeps others out;
// this also holds when the socket is reached some other way.
bool peerIsThisUser(const QLocalSocket& socket)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid == ::getuid();
}

// One accepted connection: reads its first line, bounded in size and time, and answers only "open".
class Connection : public QObject {
public:
    Connection(QLocalSocket* socket, SingleInstance& instance, int& connections)
        : QObject(socket)
        , socket_(socket)
        , instance_(instance)
        , connections_(connections)
    {
        ++connections_;
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { finish(false); });
        connect(socket_, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(socket_, &QLocalSocket::disconnected, this, [this] { finish(true); });
        connect(socket_, &QLocalSocket::disconnected, socket_, &QObject::deleteLater);
        timer_.start(SingleInstance::kReadTimeout);
        read();
    }
    ~Connection() override { --connections_; }

private:
    void take()
    {
        if (buffer_.size() <= SingleInstance::kMaxMessageBytes)
            buffer_ += socket_->read(SingleInstance::kMaxMessageBytes + 1 - buffer_.size());
    }

    void read()
    {
        take();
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
        take();
        const qsizetype end = buffer_.indexOf('\n');
        const bool complete = end >= 0 || closedByPeer;
        const QByteArray word = end < 0 ? buffer_ : buffer_.left(end);
        if (complete && buffer_.size() <= SingleInstance::kMaxMessageBytes && word == SingleInstance::kOpenWord)
            emit instance_.openRequested();
        socket_->abort();
    }

    QLocalSocket* socket_;
    SingleInstance& instance_;
    int& connections_;
    QTimer timer_;
    QByteArray buffer_;
    bool done_ = false;
};

} // namespace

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
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.setMaxPendingConnections(kMaxConnections);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance()
{
    server_.close(); // removes the socket file
}

std::filesystem::path SingleInstance::socketPath() const
{
    return folder_ ? *folder_ / kSocketName : std::filesystem::path();
}

SingleInstance::Claim SingleInstance::claim()
{
    if (!folder_)
        return {Role::failed, "no private runtime folder for the single-instance socket"};
    QLockFile lock(qPath(*folder_ / kLockName));
    if (!lock.tryLock(static_cast<int>(kLockTimeout.count())))
        return {Role::failed, "another start of Veskograph holds " + (*folder_ / kLockName).string()};
    const Claim forwarded = forward();
    if (forwarded.role == Role::forwarded)
        return forwarded;
    return listen();
}

SingleInstance::Claim SingleInstance::forward()
{
    QLocalSocket socket;
    socket.connectToServer(qPath(socketPath()));
    if (!socket.waitForConnected(static_cast<int>(kConnectTimeout.count())))
        return {Role::first, {}};
    socket.write(QByteArray(kOpenWord) + '\n');
    if (!socket.waitForBytesWritten(static_cast<int>(kConnectTimeout.count())))
        return {Role::failed, "the running Veskograph did not take the request: " + socket.errorString().toStdString()};
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(static_cast<int>(kConnectTimeout.count()));
    return {Role::forwarded, {}};
}

SingleInstance::Claim SingleInstance::listen()
{
    const QString path = qPath(socketPath());
    // Nothing answered under the lock, so a socket file there was left by a copy that is gone.
    QLocalServer::removeServer(path);
    if (!server_.listen(path))
        return {
            Role::failed, "could not listen on " + socketPath().string() + ": " + server_.errorString().toStdString()};
    return {Role::first, {}};
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (connections_ >= kMaxConnections || !peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new Connection(socket, *this, connections_);
    }
}

} // namespace vesk
