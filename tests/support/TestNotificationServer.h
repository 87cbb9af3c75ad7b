#pragma once

// A notification server of our own on the private session bus: it owns
// org.freedesktop.Notifications on a connection of its own, records the calls, hands out ids
// and emits the server's signals. Construct it before any client call, or an installed
// daemon may be activated in its place.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace kavri::test {

class TestNotificationServer final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0;
    };

    explicit TestNotificationServer(
        QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")},
        QString connectionName = QStringLiteral("kavri-test-notification-server"));
    ~TestNotificationServer() override;

    bool registered() const { return registered_; }
    // The unique bus name of the server's connection.
    QString uniqueName() const;
    // Serves as GNOME 43 does: the server says it is gnome-shell, and its signals come from a
    // second connection that owns org.gnome.Shell, the shell's own. False when that name is taken.
    bool actAsGnomeShell();

    std::vector<Notification> notifications;
    std::vector<uint> closeRequests;
    // False: CloseNotification removes silently, as servers do for a notification they never
    // showed (held back during do-not-disturb).
    bool signalClosedOnRequest = true;
    // How often a client asked who the server is (the notification layer's permission check).
    int serverInformationRequests = 0;
    // Who asked, by unique bus name: other test programs on the shared bus ask too.
    QStringList serverInformationSenders;

    void invokeAction(uint id, const QString& actionKey);
    void closeByUser(uint id);

public Q_SLOTS:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int expire_timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& spec_version);

private:
    void emitClosed(uint id, uint reason);

    // Where the signals come from.
    QDBusConnection& signalling();

    QString connectionName_;
    QDBusConnection connection_;
    // GNOME Shell's own connection, when acting as it.
    std::optional<QDBusConnection> shell_;
    QStringList capabilities_;
    bool registered_ = false;
    uint nextId_ = 1;
};

// Sends the server's signals from a connection that does not own the name.
void sendForgedActionInvoked(uint id, const QString& actionKey);

} // namespace kavri::test
