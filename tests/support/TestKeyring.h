#pragma once

// gnome-keyring on the session bus of a child session (tests/support/ChildSession.h): started
// unlocked with a known password, locked as a desktop locks it, and started again unlocked, as a
// new log-in does, over the same keyring files.

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace kavri::test {

// Starts the daemon with its login keyring unlocked (replacing a running one when `replace`), and
// waits until it owns its name.
inline void startUnlockedKeyring(bool replace = false) {
    QStringList arguments{QStringLiteral("--unlock"), QStringLiteral("--components=secrets")};
    if (replace)
        arguments.prepend(QStringLiteral("--replace"));
    QProcess daemon;
    daemon.start(QStringLiteral("gnome-keyring-daemon"), arguments);
    daemon.write("pw");
    daemon.closeWriteChannel();
    ASSERT_TRUE(daemon.waitForFinished(20000));
    // The daemon forks and takes its name on the bus a moment after the starter returns.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("org.freedesktop.secrets"));
        },
        20000));
}

// Locks the login keyring; unlocking it again would need the desktop's prompt, which no test shows.
inline void lockKeyring() {
    auto lock = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    lock << QVariant::fromValue(
        QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
    const auto reply = QDBusConnection::sessionBus().call(lock, QDBus::Block, 20000);
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
}

} // namespace kavri::test
