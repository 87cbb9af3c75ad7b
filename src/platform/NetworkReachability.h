#pragma once

#include "platform/Reactive.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

namespace kavri {

enum class ReachabilityStatus { undetermined, notReachable, reachable };

// Whether the internet can be reached now, and every change of that (including a move from
// one reachable network to another, which reports `reachable` again).
class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    virtual ReachabilityStatus currentStatus() const = 0;
    bool isReachable() const { return currentStatus() == ReachabilityStatus::reachable; }
    // Each change of status or of the interface in use, delivered on the main thread.
    virtual Publisher<ReachabilityStatus> statusUpdates() const = 0;
};

// NetworkManager's own word over D-Bus (its state, and the type of its primary connection for a
// move between networks). Spoken directly rather than through Qt's network-information plugins,
// which load every backend and with them the GIO stack. Without NetworkManager the network counts
// as reachable, so nothing that waits for it waits forever.
class SystemNetworkReachability final : public QObject, public NetworkReachability {
    Q_OBJECT
public:
    explicit SystemNetworkReachability(QDBusConnection bus = QDBusConnection::systemBus());
    ReachabilityStatus currentStatus() const override;
    Publisher<ReachabilityStatus> statusUpdates() const override { return updates_.publisher(); }

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);
    void readAll();

private:
    QDBusConnection bus_;
    bool present_ = false;
    uint state_ = 0;
    QString primaryType_;
    PassthroughSubject<ReachabilityStatus> updates_;
};

} // namespace kavri
