#pragma once

// org.freedesktop.Notifications over the session bus, with asynchronous calls only to the server:
// it may live in this very thread (a test server) and a blocking call would never return. Only
// the bus itself is asked and waited for (who owns the name, which bus this is).
// GNOME 43 serves the name from a small service that forwards to the shell, and the shell
// emits ActionInvoked and NotificationClosed from its own connection (the owner of
// org.gnome.Shell): those are accepted where the server says it is gnome-shell.

#include "platform/notifications/NotificationCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <set>

class QDBusServiceWatcher;

namespace kavri {

class FreedesktopNotificationCenter final : public QObject, public NotificationCenter {
    Q_OBJECT
public:
    static constexpr int replyTimeoutMs = 2000;

    explicit FreedesktopNotificationCenter(QDBusConnection connection = QDBusConnection::sessionBus(),
                                           QString service = QStringLiteral("org.freedesktop.Notifications"));
    ~FreedesktopNotificationCenter() override;

    void serverInformation(std::function<void(std::optional<NotificationServerInformation>)> done) override;
    void capabilities(std::function<void(QStringList)> done) override;
    void notify(const NotificationRequest& request, std::function<void(std::optional<uint>)> done) override;
    void closeNotification(uint id) override;
    Publisher<NotificationActionInvocation> actionInvoked() const override { return actions_.publisher(); }
    Publisher<uint> notificationClosed() const override { return closed_.publisher(); }
    Publisher<std::monostate> serverChanged() const override { return serverChanged_.publisher(); }
    QString serverIdentity() override;
    bool adoptNotification(const QString& server, uint id) override;
    // The server said it is GNOME Shell, and the shell's connection is known: its signals count.
    bool hearsShell() const { return serverIsShell_ && !shellOwner_.isEmpty(); }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey, const QDBusMessage& message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    QDBusMessage methodCall(const QString& method) const;
    void call(const QDBusMessage& message, std::function<void(const QDBusMessage& reply)> done);
    // Forgets what was known of the earlier owner.
    void learnOwner(const QString& owner);
    // Who the owner is: GNOME Shell's signals come from the shell's own connection.
    void identifyServer();
    void serverIdentified(const QString& owner, const QString& name);
    void askShellOwner();
    // Signals count only from the connection that owns the server's name now, or from GNOME
    // Shell's when the server says it is the shell.
    bool fromServer(const QDBusMessage& message) const;

    QDBusConnection connection_;
    QString service_;
    // Which bus this is: a unique name is handed out again on the next log-in's bus.
    QString busId_;
    QString owner_;
    // The owner that was asked who it is (or answered it).
    QString identifiedOwner_;
    // The server's owner said it is gnome-shell.
    bool serverIsShell_ = false;
    // The unique name owning org.gnome.Shell while serverIsShell_.
    QString shellOwner_;
    QDBusServiceWatcher* shellWatcher_ = nullptr;
    std::set<uint> openIds_;
    // Asked to close; their NotificationClosed may still come.
    std::set<uint> closingIds_;
    QDBusServiceWatcher* watcher_ = nullptr;
    PassthroughSubject<NotificationActionInvocation> actions_;
    PassthroughSubject<uint> closed_;
    PassthroughSubject<std::monostate> serverChanged_;
};

} // namespace kavri
