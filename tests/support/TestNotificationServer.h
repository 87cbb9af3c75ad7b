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

    QString connectionName_;
    QDBusConnection connection_;
    QStringList capabilities_;
    bool registered_ = false;
    uint nextId_ = 1;
};

// Sends the server's signals from a connection that does not own the name.
void sendForgedActionInvoked(uint id, const QString& actionKey);

} // namespace kavri::test
