/*
 * Listens on a Unix socket through raw system calls and hands each connection out as a
 * QLocalSocket. listen() sets up the descriptor and a notifier, which calls acceptPending()
 * whenever peers are queued. If accepting fails for want of resources, the notifier is switched
 * off until a clock callback resumes the work. close() undoes all of it, and runs both on
 * destruction and before each new listen().
 */
#include "platform/session/LocalListener.h"

#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kavri {

LocalListener::LocalListener(std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent)
    , clock_(std::move(clock)) {}

LocalListener::~LocalListener() {
    close();
}

bool LocalListener::listen(const QString& path) {
    close();
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which the zeroed address supplies. On Linux
    // sun_path has 108 bytes, so 107 fit and 108 are refused.
    if (encoded.isEmpty() || static_cast<size_t>(encoded.size()) >= sizeof address.sun_path) {
        error_ = QStringLiteral("Socket path too long: %1").arg(path);
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Linux gives the socket file the socket's own mode: owner-only from the moment it exists.
    if (::fchmod(fd, S_IRWXU) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    // From here on the socket file is our own, so failure removes it. After a failed bind() it
    // stays, as it may belong to someone else.
    if (::listen(fd, SOMAXCONN) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        ::unlink(encoded.constData());
        return false;
    }
    descriptor_ = fd;
    path_ = path;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LocalListener::acceptPending);
    return true;
}

void LocalListener::acceptPending() {
    // Takes connections until the queue is empty. The descriptor is checked each round because a
    // slot of accepted() may call listen() again.
    while (descriptor_ >= 0) {
        const int fd = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            switch (errno) {
            case EINTR:
            case ECONNABORTED:
            case EPROTO:
                continue;
            case EAGAIN:
                return;
            default:
                // Out of descriptors or memory: the peer stays queued. Listening on would only
                // wake us again at once, so pause and try later.
                notifier_->setEnabled(false);
                QPointer<LocalListener> weak(this);
                retry_ = clock_->after(retryDelay, [weak] {
                    if (weak && weak->notifier_) {
                        weak->notifier_->setEnabled(true);
                        weak->acceptPending();
                    }
                });
                // Sent after the retry is set, so a receiver can free descriptors in time for it.
                Q_EMIT resourcesExhausted();
                return;
            }
        }
        auto* socket = new QLocalSocket;
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        Q_EMIT accepted(socket);
    }
}

void LocalListener::close() {
    // The retry and the notifier go before the descriptor closes, so neither can act on a number
    // the system may hand out again.
    retry_.cancel();
    delete notifier_;
    notifier_ = nullptr;
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
        ::unlink(QFile::encodeName(path_).constData());
    }
}

} // namespace kavri
