/*
 * Silences the notification server by holding an inhibition on it: switchOn calls Inhibit and
 * keeps the returned number as a cookie, and switchOff hands it back through UnInhibit. The cookie
 * is the only state that changes, so both switches look at it first and report alreadyThere
 * without a call when there is nothing to do. It is set only when the reply arrives, so switchOff
 * can release a hold only after switchOn has reported.
 */
#include "platform/dnd/KdeDndBackend.h"

#include "platform/dnd/DBusCall.h"

#include <QSettings>
#include <QStandardPaths>
#include <QVariantMap>

namespace kavri::dnd {

namespace {

QDBusMessage notificationsCall(const QString& interface, const char* method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                          QStringLiteral("/org/freedesktop/Notifications"), interface,
                                          QString::fromLatin1(method));
}

const QString notifications = QStringLiteral("org.freedesktop.Notifications");

} // namespace

KdeDndBackend::KdeDndBackend(QDBusConnection bus)
    : bus_(std::move(bus)) {}

bool KdeDndBackend::showsCriticalWhileSilenced() const {
    const QString file =
        QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("plasmanotifyrc"));
    // With no plasmanotifyrc found the answer is true, the same default as for a file without the
    // key.
    if (file.isEmpty())
        return true;
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value(QStringLiteral("Notifications/CriticalInDndMode"), true).toBool();
}

void KdeDndBackend::probe(std::function<void(bool)> done) {
    // The server that runs, if any: probing starts none.
    QDBusMessage introspect =
        notificationsCall(QStringLiteral("org.freedesktop.DBus.Introspectable"), "Introspect");
    introspect.setAutoStartService(false);
    callAsync(bus_, introspect, [done](const QDBusMessage& reply) {
        // The opening quote is part of the match, so name="UnInhibit" alone does not count.
        done(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
             reply.arguments().first().toString().contains(QLatin1String("name=\"Inhibit\"")));
    });
}

void KdeDndBackend::switchOn(std::function<void(SwitchResult)> done) {
    if (cookie_->has_value()) {
        done(SwitchResult::alreadyThere);
        return;
    }
    QDBusMessage message = notificationsCall(notifications, "Inhibit");
    message << QStringLiteral("kavri") << QStringLiteral("Focus session") << QVariantMap();
    // The lambda shares the cookie instead of using this, so a reply that comes after the backend
    // is gone still writes to live memory.
    callAsync(bus_, message, [cookie = cookie_, done](const QDBusMessage& reply) {
        const bool ok = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        if (ok)
            *cookie = reply.arguments().first().toUInt();
        done(ok ? SwitchResult::switched : SwitchResult::failed);
    });
}

void KdeDndBackend::switchOff(std::function<void(SwitchResult)> done) {
    if (!cookie_->has_value()) {
        done(SwitchResult::alreadyThere);
        return;
    }
    QDBusMessage message = notificationsCall(notifications, "UnInhibit");
    // The value must be in the message before the reset below empties the optional.
    message << **cookie_;
    // A refused release still ends with our connection; the cookie is spent either way.
    cookie_->reset();
    callAsync(bus_, message, [done](const QDBusMessage& reply) {
        done(reply.type() == QDBusMessage::ReplyMessage ? SwitchResult::switched : SwitchResult::failed);
    });
}

} // namespace kavri::dnd
