#include "platform/dnd/XfceDndBackend.h"

#include "platform/dnd/DBusCall.h"

#include <QDBusVariant>

#include <optional>

namespace kavri::dnd {

namespace {

const QString service = QStringLiteral("org.xfce.Xfconf");

QDBusMessage xfconfCall(const char* method) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, QStringLiteral("/org/xfce/Xfconf"),
                                                          service, QString::fromLatin1(method));
    message << QStringLiteral("xfce4-notifyd") << QStringLiteral("/do-not-disturb");
    return message;
}

// An unset property reads as "not silenced".
void read(const QDBusConnection& bus, std::function<void(bool silenced)> done) {
    callAsync(bus, xfconfCall("GetProperty"), [done](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            done(false);
            return;
        }
        QVariant value = reply.arguments().first();
        if (value.canConvert<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        done(value.toBool());
    });
}

void write(const QDBusConnection& bus, bool silenced, std::function<void()> done) {
    QDBusMessage message = xfconfCall("SetProperty");
    message << QVariant::fromValue(QDBusVariant(silenced));
    callAsync(bus, message, [done](const QDBusMessage&) { done(); });
}

} // namespace

XfceDndBackend::XfceDndBackend(QDBusConnection bus)
    : bus_(std::move(bus)) {}

void XfceDndBackend::probe(std::function<void(bool)> done) {
    serviceAvailable(bus_, service, std::move(done));
}

void XfceDndBackend::switchOn(std::function<void(bool)> done) {
    read(bus_, [bus = bus_, done](bool silenced) {
        if (silenced) {
            done(false);
            return;
        }
        write(bus, true, [done] { done(true); });
    });
}

void XfceDndBackend::switchOff(std::function<void()> done) {
    read(bus_, [bus = bus_, done](bool silenced) {
        if (!silenced) {
            done();
            return;
        }
        write(bus, false, done);
    });
}

} // namespace kavri::dnd
