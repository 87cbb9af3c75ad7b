/*
 * Decides by a lock file whether this process is the running instance, and carries a later
 * launch's request to that instance over a local socket. The lock holder listens, and each
 * connection goes through serve(), which gathers one line, and handle(), which acknowledges and
 * publishes it. A process without the lock goes through handOver(), which connects, sends its line
 * and waits for the acknowledgement. Both sides check the peer's user and give up after the same
 * timeout, measured by the shared clock.
 */
#include "platform/session/SingleInstance.h"

#include "platform/session/InstanceRequest.h"
#include "platform/session/LocalListener.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace kavri {

namespace {

// Both ends use this constant: handle() writes it, and handOver() reads no more than its length.
const QByteArray acknowledgement = QByteArrayLiteral("ok\n");

// The user id keeps users apart should they share a directory: id 1000 gives kavri-1000.lock and
// kavri-1000.socket.
QString baseName() {
    return QStringLiteral("kavri-%1").arg(::getuid());
}

// The socket file is owner-only already; this also refuses a peer of another user should the
// directory ever be shared.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(std::shared_ptr<Clock> clock, QString directory, QString urlScheme,
                               std::chrono::milliseconds timeout)
    : clock_(std::move(clock))
    , directory_(std::move(directory))
    , scheme_(std::move(urlScheme))
    , timeout_(timeout) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::socketPath() const {
    return QDir(directory_).filePath(baseName() + QStringLiteral(".socket"));
}

QString SingleInstance::lockPath() const {
    return QDir(directory_).filePath(baseName() + QStringLiteral(".lock"));
}

void SingleInstance::start(const QStringList& arguments, std::function<void(InstanceRole)> done) {
    lock_ = std::make_unique<QLockFile>(lockPath());
    // The lock is held for the whole life of the instance: it must only count as stale when
    // its owner is gone, never because of its age.
    lock_->setStaleLockTime(0);
    // Does not wait: a lock held by another process leads straight to the hand-over.
    if (lock_->tryLock(0)) {
        done(listen() ? InstanceRole::primary : InstanceRole::unavailable);
        return;
    }
    lock_.reset();
    handOver(InstanceRequest::fromArguments(arguments, scheme_).encode(), std::move(done));
}

bool SingleInstance::listen() {
    // Holding the lock means nobody answers on a socket file left by a crash.
    QFile::remove(socketPath());
    listener_ = new LocalListener(clock_, this);
    connect(listener_, &LocalListener::accepted, this, &SingleInstance::serve);
    // Whatever else ran the process out of descriptors, a waiting later launch gets one of ours.
    connect(listener_, &LocalListener::resourcesExhausted, this, &SingleInstance::dropOldest);
    if (listener_->listen(socketPath()))
        return true;
    qWarning("Cannot listen for later launches: %s", qPrintable(listener_->errorString()));
    delete listener_;
    listener_ = nullptr;
    // Releasing the lock lets a later launch take it and try to listen itself.
    lock_.reset();
    return false;
}

// Forgets connections that have ended before counting, so a live one is not dropped needlessly.
// With 16 still connected, the oldest goes and the new one becomes the sixteenth.
void SingleInstance::hold(QLocalSocket* socket) {
    std::erase_if(held_, [](const QPointer<QLocalSocket>& held) {
        return !held || held->state() != QLocalSocket::ConnectedState;
    });
    while (held_.size() >= maximumConnections)
        dropOldest();
    held_.emplace_back(socket);
}

// Entries whose socket is already deleted are skipped, so a call closes one real connection if
// there is any. abort() frees its descriptor at once, which the listener's retry relies on.
void SingleInstance::dropOldest() {
    while (!held_.empty()) {
        const QPointer<QLocalSocket> oldest = held_.front();
        held_.pop_front();
        if (oldest) {
            oldest->abort();
            oldest->deleteLater();
            return;
        }
    }
}

void SingleInstance::serve(QLocalSocket* socket) {
    socket->setParent(this);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Checked before hold(), so another user's connections cannot push out this user's.
    if (!peerIsThisUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    hold(socket);
    // A peer that never finishes its line is dropped.
    auto deadline = std::make_shared<AnyCancellable>(clock_->after(timeout_, [socket = QPointer(socket)] {
        if (socket)
            socket->abort();
    }));
    auto buffer = std::make_shared<QByteArray>();
    auto read = [this, socket, buffer, deadline] {
        // After handle() the socket is no longer connected, so further bytes are ignored and a
        // connection carries one request.
        if (socket->state() != QLocalSocket::ConnectedState)
            return;
        // The cap keeps the buffer within the limit: with 4000 bytes held, at most 96 more are
        // read. A full buffer without a newline ends the connection.
        buffer->append(socket->read(InstanceRequest::maximumLength - buffer->size()));
        const auto newline = buffer->indexOf('\n');
        if (newline >= 0) {
            deadline->cancel();
            handle(socket, buffer->left(newline));
        } else if (buffer->size() >= InstanceRequest::maximumLength) {
            socket->abort();
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // Bytes that arrived before the connection above was made may raise no further readyRead.
    if (socket->bytesAvailable() > 0)
        read();
}

// A line that does not decode gets no reply, so the sender reports notAnswered. Otherwise
// disconnectFromServer() lets the pending reply go out before closing, where abort() would discard
// it.
void SingleInstance::handle(QLocalSocket* socket, const QByteArray& line) {
    const auto request = InstanceRequest::decode(line, scheme_);
    if (!request) {
        socket->abort();
        return;
    }
    socket->write(acknowledgement);
    socket->disconnectFromServer();
    if (request->url)
        urlOpened_.send(*request->url);
    else
        launchedAgain_.send({});
}

void SingleInstance::handOver(const QByteArray& request, std::function<void(InstanceRole)> done) {
    struct Attempt {
        std::function<void(InstanceRole)> done;
        AnyCancellable deadline;
        QByteArray reply;
    };
    auto* socket = new QLocalSocket(this);
    auto attempt = std::make_shared<Attempt>();
    attempt->done = std::move(done);
    // Reports once; nothing is reported when this object (and so the socket) is gone.
    auto finish = [socket = QPointer(socket), attempt](InstanceRole role) {
        if (!attempt->done)
            return;
        // `done` is taken out before abort(), whose signals may call finish again; that call then
        // finds it empty and returns. It runs last, once the socket is given up.
        auto done = std::exchange(attempt->done, nullptr);
        attempt->deadline.cancel();
        if (!socket)
            return;
        socket->abort();
        socket->deleteLater();
        done(role);
    };
    // One deadline covers connecting, sending and waiting for the reply.
    attempt->deadline = clock_->after(timeout_, [finish] { finish(InstanceRole::notAnswered); });
    connect(socket, &QLocalSocket::connected, socket, [socket, request, finish] {
        if (peerIsThisUser(*socket))
            socket->write(request);
        else
            finish(InstanceRole::notAnswered);
    });
    connect(socket, &QLocalSocket::readyRead, socket, [socket, attempt, finish] {
        // The reply may come in pieces: after "o", at most two more bytes are read. A different
        // reply confirms nothing, and the attempt ends by a socket error or the deadline.
        attempt->reply.append(socket->read(acknowledgement.size() - attempt->reply.size()));
        if (attempt->reply == acknowledgement)
            finish(InstanceRole::handedOver);
    });
    connect(socket, &QLocalSocket::errorOccurred, socket, [finish] { finish(InstanceRole::notAnswered); });
    // Comes last because it may connect or fail at once, and the handlers and deadline must be in
    // place by then.
    socket->connectToServer(socketPath());
}

} // namespace kavri
