#include "platform/session/LogindWakeMonitor.h"
#include "platform/Clock.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

void sendPrepareForSleep(QDBusConnection& from, bool goingToSleep) {
    auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                             QStringLiteral("org.freedesktop.login1.Manager"),
                                             QStringLiteral("PrepareForSleep"));
    signal << goingToSleep;
    ASSERT_TRUE(from.send(signal));
    // A round trip through the bus: the signal has been routed before this returns.
    ASSERT_TRUE(from.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")).value());
}

TEST(LogindWakeMonitor, WithoutABusItNeverListens) {
    EXPECT_FALSE(LogindWakeMonitor(QDBusConnection(QStringLiteral("no-such-connection"))).isListening());
}

// The system bus is not ours to drive: a private session bus stands in for it, with a
// connection of our own owning logind's name.
TEST(LogindWakeMonitor, PublishesResumesAnnouncedByLogindOnly) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "needs a private D-Bus session (scripts/test)";
    auto logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-logind"));
    auto impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    LogindWakeMonitor monitor(bus);
    ASSERT_TRUE(monitor.isListening());
    int wakes = 0;
    auto subscription = monitor.wakePublisher().sink([&](const SystemWake&) { ++wakes; });
    QSignalSpy resumed(&monitor, &LogindWakeMonitor::resumed);

    sendPrepareForSleep(impostor, false);
    sendPrepareForSleep(logind, true);
    sendPrepareForSleep(logind, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wakes > 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(resumed.count(), 1);

    logind.unregisterService(QStringLiteral("org.freedesktop.login1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

// A wake makes the clock look at itself against running time: whatever follows the wall clock
// hears of it at once, also when the sleep was too short to measure.
TEST(LogindWakeMonitor, AWakeMakesTheClockTellItsJump) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "needs a private D-Bus session (scripts/test)";
    auto logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-logind"));
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    const auto clock = std::make_shared<SystemClock>();
    std::vector<WallClockJump> jumps;
    auto subscription =
        clock->wallClockJumps().sink([&](const WallClockJump& jump) { jumps.push_back(jump); });
    LogindWakeMonitor monitor(bus);
    ASSERT_TRUE(monitor.isListening());
    monitor.tellOnWake(clock);

    sendPrepareForSleep(logind, true);
    sendPrepareForSleep(logind, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !jumps.empty(); }, 5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_LE(qAbs(jumps[0].to.msecsTo(QDateTime::currentDateTime())), 5000);
    EXPECT_EQ(jumps[0].from, jumps[0].to) << "no sleep to measure here";

    logind.unregisterService(QStringLiteral("org.freedesktop.login1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
}

} // namespace
