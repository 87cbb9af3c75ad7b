/*
 * Sends D-Bus calls without blocking and hands each outcome to a callback. The availability check
 * is built from the same call helper and takes one or two round trips: it asks the bus for its
 * activatable names, then for a current owner only if the service is not among them.
 */
#include "platform/dnd/DBusCall.h"

#include "platform/dnd/DndBackend.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace kavri::dnd {

void callAsync(const QDBusConnection& bus, const QDBusMessage& message,
               std::function<void(const QDBusMessage&)> done) {
    // A call still waiting when the application ends goes with it.
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(message, callTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done](QDBusPendingCallWatcher* call) {
                         const QDBusMessage reply = call->reply();
                         // Deletion is deferred because the watcher is still emitting the signal
                         // that runs this code.
                         call->deleteLater();
                         done(reply);
                     });
}

void serviceAvailable(const QDBusConnection& bus, const QString& service, std::function<void(bool)> done) {
    const auto busCall = [](const char* method) {
        return QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
    };
    callAsync(bus, busCall("ListActivatableNames"), [bus, service, done, busCall](const QDBusMessage& reply) {
        // An error or empty reply is not final: a service started by hand can own its name without
        // being activatable, so the owner query follows.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
            reply.arguments().first().toStringList().contains(service)) {
            done(true);
            return;
        }
        QDBusMessage hasOwner = busCall("NameHasOwner");
        hasOwner << service;
        callAsync(bus, hasOwner, [done](const QDBusMessage& answer) {
            // A failed query gives false, the same answer as a name without an owner.
            done(answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty() &&
                 answer.arguments().first().toBool());
        });
    });
}

} // namespace kavri::dnd
