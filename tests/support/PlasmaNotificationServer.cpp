/*
 * Plays a notification server on a session bus connection of its own. start() opens the
 * connection, exports this object and then claims the name; stop() drops the connection. Notify
 * and Inhibit count their calls and hand out ids and cookies, and the set of open cookies is what
 * the Inhibited property reports.
 */
#include "support/PlasmaNotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace kavri::test {

namespace {
// Numbers the connections: connectToBus() hands back the existing connection for a name in use, so
// two servers alive at once need two names.
int nextConnection = 1;
const QString path = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

PlasmaNotificationServer::PlasmaNotificationServer(QString name, bool withInhibit, QString version)
    : name_(std::move(name))
    , withInhibit_(withInhibit)
    , version_(std::move(version)) {}

PlasmaNotificationServer::~PlasmaNotificationServer() {
    stop();
}

bool PlasmaNotificationServer::start() {
    connectionName_ = QStringLiteral("kavri-test-notifications-%1").arg(nextConnection++);
    auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
    if (!bus.isConnected())
        return false;
    // Without inhibition only the plain notification calls are exported, as a server that
    // lacks them would introspect.
    const auto exported = withInhibit_
                              ? QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                              : QDBusConnection::ExportScriptableSlots;
    bus.registerObject(path, this, exported);
    // DontQueueService makes a taken name fail at once instead of waiting for its owner to leave.
    const auto reply =
        bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        stop();
        return false;
    }
    return true;
}

void PlasmaNotificationServer::stop() {
    // An empty name means not started or already stopped, so the destructor may follow an explicit
    // stop().
    if (connectionName_.isEmpty())
        return;
    QDBusConnection::disconnectFromBus(connectionName_);
    connectionName_.clear();
}

QString PlasmaNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                       QString& specVersion) {
    vendor = QStringLiteral("Kavri tests");
    version = version_;
    specVersion = QStringLiteral("1.2");
    return name_;
}

QStringList PlasmaNotificationServer::GetCapabilities() {
    return {QStringLiteral("body"), QStringLiteral("actions")};
}

uint PlasmaNotificationServer::Notify(const QString&, uint replacesId, const QString&, const QString&,
                                      const QString&, const QStringList&, const QVariantMap&, int) {
    ++notifyCalls_;
    // A replaced notification keeps its id: Notify with 0, 0, 1 on a new server returns 1, 2, 1.
    return replacesId ? replacesId : nextId_++;
}

void PlasmaNotificationServer::CloseNotification(uint) {}

uint PlasmaNotificationServer::Inhibit(const QString&, const QString&, const QVariantMap&) {
    ++inhibitCalls_;
    const uint cookie = nextCookie_++;
    cookies_.insert(cookie);
    return cookie;
}

void PlasmaNotificationServer::UnInhibit(uint cookie) {
    // An unknown cookie changes nothing; Inhibited turns false when the last held one goes.
    cookies_.remove(cookie);
}

} // namespace kavri::test
