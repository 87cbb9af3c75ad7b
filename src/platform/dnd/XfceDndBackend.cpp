/*
 * Drives a boolean Xfconf property over D-Bus. Both switches go through change, which reads the
 * property first and writes only when it differs from the wanted value, so undoing a silence that
 * the user has already ended reports alreadyThere and sends no SetProperty. Whether the silence
 * was made by this program is not recorded here.
 */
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
    // GetProperty and SetProperty both begin with channel and property; change appends the value
    // as the third argument for SetProperty.
    message << QStringLiteral("xfce4-notifyd") << QStringLiteral("/do-not-disturb");
    return message;
}

// An unset property reads as "not silenced"; no answer as nothing.
void read(const QDBusConnection& bus, std::function<void(std::optional<bool> silenced)> done) {
    callAsync(bus, xfconfCall("GetProperty"), [done](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage &&
            reply.errorName() == QLatin1String("org.xfce.Xfconf.Error.PropertyNotFound")) {
            done(false);
            return;
        }
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            done(std::nullopt);
            return;
        }
        QVariant value = reply.arguments().first();
        // The value can come wrapped in a D-Bus variant; toBool on the wrapper would give false
        // even for a silenced desktop.
        if (value.canConvert<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        done(value.toBool());
    });
}

void change(const QDBusConnection& bus, bool silenced, std::function<void(SwitchResult)> done) {
    // The lambda holds its own copy of the connection, so the second step does not need the
    // backend to exist still.
    read(bus, [bus, silenced, done](std::optional<bool> current) {
        if (!current) {
            done(SwitchResult::failed);
            return;
        }
        if (*current == silenced) {
            done(SwitchResult::alreadyThere);
            return;
        }
        QDBusMessage message = xfconfCall("SetProperty");
        // QDBusVariant sends the argument as a variant; a bare bool would change the signature of
        // the call.
        message << QVariant::fromValue(QDBusVariant(silenced));
        callAsync(bus, message, [done](const QDBusMessage& reply) {
            done(reply.type() == QDBusMessage::ReplyMessage ? SwitchResult::switched : SwitchResult::failed);
        });
    });
}

} // namespace

XfceDndBackend::XfceDndBackend(QDBusConnection bus)
    : bus_(std::move(bus)) {}

void XfceDndBackend::probe(std::function<void(bool)> done) {
    serviceAvailable(bus_, service, std::move(done));
}

void XfceDndBackend::switchOn(std::function<void(SwitchResult)> done) {
    change(bus_, true, std::move(done));
}

void XfceDndBackend::switchOff(std::function<void(SwitchResult)> done) {
    change(bus_, false, std::move(done));
}

} // namespace kavri::dnd
