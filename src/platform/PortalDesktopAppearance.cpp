/*
 * Follows the desktop portal's colour scheme and publishes it as one light-or-dark flag. The
 * constructor starts from a fallback, subscribes to two bus signals and then reads the setting
 * asynchronously. Read answers and signalled changes meet in apply, which publishes only a real
 * difference. Two fields keep late answers from undoing newer knowledge: readGeneration_ drops the
 * answer of a superseded read, and changeSeen_ drops one that a signal has overtaken.
 */
#include "platform/PortalDesktopAppearance.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

#include <climits>

namespace kavri {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

bool paletteIsDark() {
    // Without a GUI application there is no palette to ask, so that case counts as light.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 1: a #202020 window gives about 0.13 and is dark, #f0f0f0 about
    // 0.94 and is light.
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

// Read wraps the value in one more variant than ReadOne; unwrap however many there are.
QVariant unwrap(QVariant value) {
    for (int depth = 0; depth < 4; ++depth) {
        if (value.userType() == qMetaTypeId<QDBusVariant>())
            value = qvariant_cast<QDBusVariant>(value).variant();
        else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto argument = qvariant_cast<QDBusArgument>(value);
            // An argument holding anything but a variant is returned as it stands, and
            // darkFromPortalValue then finds no number in it.
            if (argument.currentType() != QDBusArgument::VariantType)
                break;
            value = qdbus_cast<QDBusVariant>(argument).variant();
        } else
            break;
    }
    return value;
}

} // namespace

// isDark_ starts from fallbackIsDark_, so the header must keep declaring fallbackIsDark_ first:
// members initialise in declaration order.
PortalDesktopAppearance::PortalDesktopAppearance(QDBusConnection bus, QObject* parent,
                                                 std::optional<bool> withoutPreference)
    : QObject(parent)
    , bus_(std::move(bus))
    , fallbackIsDark_(withoutPreference.value_or(paletteIsDark()))
    , isDark_(fallbackIsDark_) {
    if (!bus_.isConnected())
        return;
    // Listen before reading, so a change between the two is not lost.
    bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(onSettingChanged(QDBusMessage)));
    // A portal that starts after us (or restarts) is read when it arrives on the bus.
    bus_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                 QStringList{portalService}, QString(), this,
                 SLOT(onPortalOwnerChanged(QString, QString, QString)));
    read(QStringLiteral("ReadOne"));
}

void PortalDesktopAppearance::onPortalOwnerChanged(const QString& name, const QString&,
                                                   const QString& newOwner) {
    if (name != portalService || newOwner.isEmpty())
        return;
    // A signal from the previous portal must not make the new one's answer look outdated.
    changeSeen_ = false;
    read(QStringLiteral("ReadOne"));
}

std::optional<bool> PortalDesktopAppearance::darkFromPortalValue(const QVariant& value) {
    const QVariant number = unwrap(value);
    bool ok = false;
    const uint scheme = number.toUInt(&ok);
    // toUInt also converts the text "1", so strings are refused by their type.
    if (!ok || number.typeId() == QMetaType::QString)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

void PortalDesktopAppearance::read(const QString& method) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    message << appearanceNamespace << colorSchemeKey;
    // No time limit (libdbus reads INT_MAX so): a portal being activated on a loaded machine
    // answers when it can, and its answer still counts.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, INT_MAX), this);
    // If read 1 is still pending when read 2 starts, its answer arrives with generation 1 against
    // a counter of 2 and is ignored.
    const int generation = ++readGeneration_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method, generation](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (generation == readGeneration_)
                    onReadFinished(call, method);
            });
}

void PortalDesktopAppearance::onReadFinished(QDBusPendingCallWatcher* call, const QString& method) {
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        // Portals before version 2 only have Read.
        if (method == QLatin1String("ReadOne") && reply.error().type() == QDBusError::UnknownMethod)
            read(QStringLiteral("Read"));
        // Any other error keeps the current value. A failing Read ends here too, so one attempt
        // makes at most two calls.
        return;
    }
    // A change signalled meanwhile is newer than this answer.
    if (!changeSeen_)
        apply(reply.argumentAt<0>().variant());
}

void PortalDesktopAppearance::onSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3 || arguments[0].toString() != appearanceNamespace ||
        arguments[1].toString() != colorSchemeKey)
        return;
    // Set even when the value turns out equal or unreadable, as a pending answer is older either
    // way.
    changeSeen_ = true;
    apply(arguments[2]);
}

void PortalDesktopAppearance::apply(const QVariant& value) {
    // With a light fallback, a move from 1 to 0 sends false; a move from 2 to 0 sends nothing.
    const bool dark = darkFromPortalValue(value).value_or(fallbackIsDark_);
    if (dark != isDark_.value())
        isDark_.send(dark);
}

} // namespace kavri
