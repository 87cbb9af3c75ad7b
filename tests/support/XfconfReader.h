#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <optional>

namespace kavri::test {

// Xfce's do-not-disturb switch, read from a connection of its own as another client of xfconfd
// would; nothing when xfconfd does not answer.
inline std::optional<bool> xfceDoNotDisturb() {
    auto other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("xfconf-reader"));
    QDBusMessage call = QDBusMessage::createMethodCall("org.xfce.Xfconf", "/org/xfce/Xfconf",
                                                       "org.xfce.Xfconf", "GetProperty");
    call << QStringLiteral("xfce4-notifyd") << QStringLiteral("/do-not-disturb");
    const QDBusMessage reply = other.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

} // namespace kavri::test
