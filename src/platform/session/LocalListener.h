#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalSocket;
class QSocketNotifier;

namespace kavri {

// An owner-only Unix socket that listens at a path for as long as this object lives. A failed
// accept (the process out of file descriptors, a peer gone before it was taken) never closes
// it: the connection waits in the queue and accepting is tried again a moment later.
// (QLocalServer closes and deletes its socket file on the first failed accept.)
class LocalListener final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds retryDelay{250};

    explicit LocalListener(std::shared_ptr<Clock> clock, QObject* parent = nullptr);
    ~LocalListener() override;

    // Binds at `path`, which must not exist; on failure errorString() says why.
    bool listen(const QString& path);
    QString errorString() const { return error_; }

Q_SIGNALS:
    // A new connection; the receiver takes ownership of the socket.
    void accepted(QLocalSocket* socket);
    // Accepting failed for want of descriptors or memory; it is tried again after retryDelay.
    void resourcesExhausted();

private:
    void acceptPending();
    void close();

    std::shared_ptr<Clock> clock_;
    int descriptor_ = -1;
    QString path_;
    QString error_;
    QSocketNotifier* notifier_ = nullptr;
    AnyCancellable retry_;
};

} // namespace kavri
