// Reachability from NetworkManager's own properties, with a stand-in NetworkManager on the
// private session bus (the system bus is not ours to drive).

#include "platform/NetworkReachability.h"
#include "support/Await.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMutex>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Plays NetworkManager on the session bus and checks which ReachabilityStatus
// SystemNetworkReachability derives from its State and PrimaryConnectionType. The exported object
// answers property reads on a worker thread while change() runs on the test's thread, so both go
// through one mutex. change() stores the new values, then sends the signal, and the test waits for
// the resulting report before it takes the next step. The other test covers a connection that is
// not open and a bus on which it registers no NetworkManager.
class StandInNetworkManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ state)
    Q_PROPERTY(QString PrimaryConnectionType READ primaryConnectionType)
public:
    uint state() const {
        QMutexLocker lock(&mutex_);
        return state_;
    }
    QString primaryConnectionType() const {
        QMutexLocker lock(&mutex_);
        return type_;
    }

    // Changes the properties and announces them as NetworkManager does.
    void change(QDBusConnection& bus, uint state, const QString& type) {
        {
            // The inner scope ends the lock before the signal goes out, and the values are stored
            // first, so a client that reads back on hearing the signal gets the new ones without
            // waiting.
            QMutexLocker lock(&mutex_);
            state_ = state;
            type_ = type;
        }
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/NetworkManager"),
                                                 QStringLiteral("org.freedesktop.DBus.Properties"),
                                                 QStringLiteral("PropertiesChanged"));
        // PropertiesChanged carries the interface, the changed values and the names of invalidated
        // properties, in that order; the last list is empty because both values are sent along.
        signal << QStringLiteral("org.freedesktop.NetworkManager")
               << QVariantMap{{QStringLiteral("State"), state},
                              {QStringLiteral("PrimaryConnectionType"), type}}
               << QStringList();
        bus.send(signal);
    }

private:
    mutable QMutex mutex_;
    uint state_ = 70;
    QString type_ = QStringLiteral("802-3-ethernet");
};

TEST(NetworkReachability, WithoutNetworkManagerTheNetworkCountsAsReachable) {
    // No connection was opened under this name, so this check needs no bus and runs before the
    // skip.
    SystemNetworkReachability unbound(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_EQ(unbound.currentStatus(), ReachabilityStatus::reachable);
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs a private D-Bus session (scripts/test)";
    SystemNetworkReachability absent(QDBusConnection::sessionBus());
    EXPECT_EQ(absent.currentStatus(), ReachabilityStatus::reachable);
}

TEST(NetworkReachability, FollowsNetworkManagersStateAndMovesBetweenNetworks) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs a private D-Bus session (scripts/test)";
    auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in-nm"));
    // The stand-in answers from a thread of its own: the client's first read blocks the main one.
    QThread thread;
    StandInNetworkManager manager;
    manager.moveToThread(&thread);
    thread.start();
    // Declared after the thread and the manager, so it runs before either is destroyed, also when
    // an ASSERT returns early; destroying a running QThread aborts the process.
    const auto stop = qScopeGuard([&] {
        thread.quit();
        thread.wait();
    });
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/NetworkManager"), &manager,
                                   QDBusConnection::ExportAllProperties));
    // The name comes after the object, so whoever sees the name appear finds the properties
    // already there.
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.NetworkManager")));

    SystemNetworkReachability reachability(QDBusConnection::sessionBus());
    EXPECT_EQ(reachability.currentStatus(), ReachabilityStatus::reachable) << "read at once";
    std::vector<ReachabilityStatus> seen;
    auto sub = reachability.statusUpdates().sink([&](ReachabilityStatus s) { seen.push_back(s); });

    const struct {
        uint state;
        const char* type;
        ReachabilityStatus expected;
    } steps[] = {
        {20, "802-3-ethernet", ReachabilityStatus::notReachable},  // disconnected
        {40, "802-11-wireless", ReachabilityStatus::undetermined}, // connecting
        {60, "802-11-wireless", ReachabilityStatus::notReachable}, // a site, not the internet
        {70, "802-11-wireless", ReachabilityStatus::reachable},
        {70, "802-3-ethernet", ReachabilityStatus::reachable}, // another network: reported again
    };
    for (const auto& step : steps) {
        const std::size_t before = seen.size();
        manager.change(bus, step.state, QString::fromLatin1(step.type));
        // Exactly one report per step, though two properties change at once: the last step keeps
        // state 70, changes only the type and must still take the count from 4 to 5.
        ASSERT_TRUE(waitUntil([&] { return seen.size() == before + 1; })) << step.state << step.type;
        EXPECT_EQ(seen.back(), step.expected) << step.state;
        EXPECT_EQ(reachability.currentStatus(), step.expected);
    }

    // NetworkManager leaves: nothing waits for a network nobody reports on.
    bus.unregisterService(QStringLiteral("org.freedesktop.NetworkManager"));
    manager.change(bus, 20, QStringLiteral("802-3-ethernet"));
    EXPECT_TRUE(waitUntil([&] { return reachability.currentStatus() == ReachabilityStatus::reachable; }));
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in-nm"));
}

} // namespace

#include "NetworkReachabilityTest.moc"
