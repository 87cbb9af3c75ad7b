#pragma once

#include "platform/BuildConfig.h"
#include "platform/Clock.h"
#include "platform/session/SingleInstancing.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class QLocalSocket;
class QLockFile;

namespace kavri {

class LocalListener;

enum class InstanceRole {
    primary,     // this process is the running instance and listens for later launches
    handedOver,  // the running instance took the request; this process should exit with 0
    notAnswered, // an instance runs but did not confirm the request in time; it may still act on
                 // it, so this process must not run as a second instance (nor open the link)
    unavailable  // this process holds the lock but could not listen; it runs alone
};

// One running instance per user. The first process takes a lock and listens on an owner-only
// local socket in the user's runtime directory; a later process hands its request over and
// leaves. A lock and socket left behind by a crash are taken over, since nobody answers on
// them. Only peers of the same user are served, and only a few at a time: beyond that the
// longest-waiting connection is dropped, so a flood of idle peers cannot take the process's file
// descriptors (and with them the socket later launches need).
class SingleInstance final : public QObject, public SingleInstancing {
    Q_OBJECT
public:
    static constexpr std::size_t maximumConnections = 16;

    explicit SingleInstance(std::shared_ptr<Clock> clock, QString directory = defaultDirectory(),
                            QString urlScheme = QString::fromUtf8(build::urlScheme),
                            std::chrono::milliseconds timeout = std::chrono::seconds(3));
    ~SingleInstance() override;

    // Becomes the running instance, or hands `arguments` (without the program name) to it.
    // `done` gets the role once; for `primary` before start() returns.
    void start(const QStringList& arguments, std::function<void(InstanceRole)> done);

    Publisher<QUrl> urlOpenedPublisher() const override { return urlOpened_.publisher(); }
    Publisher<LaunchedAgain> launchedAgainPublisher() const override { return launchedAgain_.publisher(); }

    QString socketPath() const;
    QString lockPath() const;
    // $XDG_RUNTIME_DIR (Qt falls back to an owner-only directory of its own).
    static QString defaultDirectory();

private:
    bool listen();
    void handOver(const QByteArray& request, std::function<void(InstanceRole)> done);
    void serve(QLocalSocket* socket);
    void hold(QLocalSocket* socket);
    void dropOldest();
    void handle(QLocalSocket* socket, const QByteArray& line);

    std::shared_ptr<Clock> clock_;
    QString directory_;
    QString scheme_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<QLockFile> lock_;
    LocalListener* listener_ = nullptr;
    // Connections accepted and not yet answered, oldest first.
    std::deque<QPointer<QLocalSocket>> held_;
    // The socket listens from the start while whoever acts on a request subscribes once the launch
    // is done; what a later start handed over meanwhile was acknowledged, so it is kept until taken.
    BufferedSubject<QUrl> urlOpened_{maximumConnections};
    BufferedSubject<LaunchedAgain> launchedAgain_{maximumConnections};
};

} // namespace kavri
