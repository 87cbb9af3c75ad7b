/*
 * Plays the server side of the desktop notification protocol for tests. Client calls arrive over
 * D-Bus as slots and are written into public lists that the test reads; in the other direction the
 * test calls invokeAction() or closeByUser(), which send hand-built signals. signalling() picks
 * the connection these leave from: the server's own, or the second one once actAsGnomeShell() has
 * run.
 */
#include "support/TestNotificationServer.h"

#include <QDBusMessage>

namespace kavri::test {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString shellService = QStringLiteral("org.gnome.Shell");

} // namespace

// Two servers alive at once need different connection names, because connectToBus() hands back an
// existing connection of the same name.
TestNotificationServer::TestNotificationServer(QStringList capabilities, QString connectionName)
    : connectionName_(connectionName)
    , connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    , capabilities_(std::move(capabilities)) {
    // The object goes up before the name, so a client that sees the name finds the object behind
    // it.
    registered_ = connection_.registerObject(objectPath, this, QDBusConnection::ExportAllSlots) &&
                  connection_.registerService(serviceName);
}

TestNotificationServer::~TestNotificationServer() {
    if (shell_) {
        shell_->unregisterService(shellService);
        // Drops this handle before the named connection is closed.
        shell_.reset();
        QDBusConnection::disconnectFromBus(connectionName_ + QStringLiteral("-shell"));
    }
    connection_.unregisterService(serviceName);
    connection_.unregisterObject(objectPath);
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool TestNotificationServer::actAsGnomeShell() {
    // shell_ is set even when the name is refused, so from here on signals leave through it either
    // way.
    shell_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                           connectionName_ + QStringLiteral("-shell"));
    return shell_->registerService(shellService);
}

QDBusConnection& TestNotificationServer::signalling() {
    return shell_ ? *shell_ : connection_;
}

QString TestNotificationServer::uniqueName() const {
    return connection_.baseService();
}

uint TestNotificationServer::Notify(const QString& app_name, uint replaces_id, const QString&,
                                    const QString& summary, const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int) {
    // A replacement keeps its id and does not advance the counter: two new notifications get 1 and
    // 2, replacing 1 returns 1, and the next new one gets 3.
    const uint id = replaces_id != 0 ? replaces_id : nextId_++;
    notifications.push_back({app_name, replaces_id, summary, body, actions, hints, id});
    return id;
}

void TestNotificationServer::CloseNotification(uint id) {
    closeRequests.push_back(id);
    // Reason 3 tells the client that its own CloseNotification call closed it, reason 2 in
    // closeByUser() that the user did.
    if (signalClosedOnRequest)
        emitClosed(id, 3);
}

QStringList TestNotificationServer::GetCapabilities() {
    return capabilities_;
}

QString TestNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                     QString& spec_version) {
    ++serverInformationRequests;
    // message() has a meaning only while a D-Bus call is being handled, so a direct C++ call adds
    // to the count but names no sender.
    if (calledFromDBus())
        serverInformationSenders << message().service();
    vendor = QStringLiteral("Kavri tests");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return shell_ ? QStringLiteral("gnome-shell") : QStringLiteral("test-notification-server");
}

void TestNotificationServer::invokeAction(uint id, const QString& actionKey) {
    // Built by hand instead of emitted as a Qt signal, so that it can leave from either
    // connection.
    auto signal = QDBusMessage::createSignal(objectPath, serviceName, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    signalling().send(signal);
}

void TestNotificationServer::closeByUser(uint id) {
    emitClosed(id, 2);
}

void TestNotificationServer::emitClosed(uint id, uint reason) {
    auto signal = QDBusMessage::createSignal(objectPath, serviceName, QStringLiteral("NotificationClosed"));
    signal << id << reason;
    signalling().send(signal);
}

void sendForgedActionInvoked(uint id, const QString& actionKey) {
    // Kept open to the end of the process, so the signal is surely flushed.
    auto connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("kavri-test-forger"));
    auto signal = QDBusMessage::createSignal(objectPath, serviceName, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    // The sender is this connection's unique name, which differs from the server's uniqueName().
    connection.send(signal);
}

} // namespace kavri::test
