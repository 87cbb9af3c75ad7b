/*
 * Follows the desktop portal's color-scheme setting and reduces it to dark or not dark. The
 * constructor subscribes to changes and asks for the current value without blocking; both answers
 * meet in apply(), which emits changed() only when the result flips. Without a bus connection
 * neither happens and the initial value stays.
 */
#include "platform/tray/PanelTheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace kavri {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// Values of color-scheme.
constexpr uint preferLight = 2;

// Read answers a variant inside a variant; the signal carries a single one.
QVariant unwrap(QVariant value) {
    // A Read answer still holds one QDBusVariant here and takes one turn of the loop; a signal's
    // plain value takes none.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PanelTheme::PanelTheme(const QDBusConnection& bus, QObject* parent)
    : QObject(parent) {
    if (!bus.isConnected())
        return;
    // Subscribed before Read is sent, so a change made while the answer is under way isn't missed.
    // connect() isn't const, hence the copy, which shares the same underlying connection.
    QDBusConnection(bus).connect(portalService, portalPath, settingsInterface,
                                 QStringLiteral("SettingChanged"), this,
                                 SLOT(settingChanged(QString, QString, QDBusVariant)));
    auto message =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    message << appearanceGroup << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // The watcher is still emitting its signal, so it can't be deleted directly; the reply is
        // read from it before the event loop removes it.
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError())
            apply(reply.value().variant());
    });
}

void PanelTheme::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    // The portal sends this signal for its other settings as well.
    if (group == appearanceGroup && key == colorSchemeKey)
        apply(value.variant());
}

void PanelTheme::apply(const QVariant& colorScheme) {
    bool ok = false;
    const uint scheme = unwrap(colorScheme).toUInt(&ok);
    // Dark is the default: 2 gives light, while 0, 1 or a value that isn't a number gives dark.
    const bool dark = !(ok && scheme == preferLight);
    if (dark == dark_)
        return;
    dark_ = dark;
    Q_EMIT changed();
}

} // namespace kavri
