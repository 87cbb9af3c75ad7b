#include "platform/NetworkReachability.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>

namespace kavri {

namespace {

const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString path = QStringLiteral("/org/freedesktop/NetworkManager");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int readTimeoutMs = 1000;

// NetworkManager's NMState values, read as Qt's own backend reads them.
ReachabilityStatus statusOf(uint state) {
    switch (state) {
    case 70: // connected to the internet
        return ReachabilityStatus::reachable;
    case 20: // disconnected
    case 30: // disconnecting
    case 50: // connected to the local network only
    case 60: // connected to a site, not the internet
        return ReachabilityStatus::notReachable;
    default: // unknown, asleep, connecting
        return ReachabilityStatus::undetermined;
    }
}

} // namespace

SystemNetworkReachability::SystemNetworkReachability(QDBusConnection bus)
    : bus_(std::move(bus)) {
    if (!bus_.isConnected())
        return;
    bus_.connect(service, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // A NetworkManager that starts or restarts later is read again.
    auto* watcher = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &SystemNetworkReachability::readAll);
    // Read once before anyone asks, as callers check the status at once at start.
    readAll();
}

void SystemNetworkReachability::readAll() {
    auto call = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("GetAll"));
    call << service;
    const QDBusReply<QVariantMap> reply = bus_.call(call, QDBus::Block, readTimeoutMs);
    const ReachabilityStatus before = currentStatus();
    present_ = reply.isValid();
    if (present_) {
        state_ = reply.value().value(QStringLiteral("State")).toUInt();
        primaryType_ = reply.value().value(QStringLiteral("PrimaryConnectionType")).toString();
    }
    if (currentStatus() != before)
        updates_.send(currentStatus());
}

void SystemNetworkReachability::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                                  const QStringList&) {
    if (interface != service || !present_)
        return;
    const uint state = changed.value(QStringLiteral("State"), state_).toUInt();
    const QString primaryType =
        changed.value(QStringLiteral("PrimaryConnectionType"), primaryType_).toString();
    if (state == state_ && primaryType == primaryType_)
        return;
    state_ = state;
    primaryType_ = primaryType;
    updates_.send(currentStatus());
}

ReachabilityStatus SystemNetworkReachability::currentStatus() const {
    if (!present_)
        return ReachabilityStatus::reachable;
    return statusOf(state_);
}

} // namespace kavri
