#include "platform/hotkeys/HotKeySystem.h"

#include "platform/hotkeys/HotKeyService.h"
#include "platform/hotkeys/PortalShortcuts.h"
#include "platform/hotkeys/SystemShortcutSettings.h"
#include "platform/hotkeys/X11KeyGrabber.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDebug>
#include <QGuiApplication>

namespace kavri {

bool isWaylandSession() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

HotKeyRoute chooseHotKeyRoute(bool waylandSession, const std::function<bool()>& portalOffersShortcuts,
                              bool x11Available) {
    if (waylandSession && portalOffersShortcuts())
        return HotKeyRoute::portal;
    return x11Available ? HotKeyRoute::x11 : HotKeyRoute::unavailable;
}

bool portalOffersGlobalShortcuts(QDBusConnection bus, std::chrono::milliseconds timeout) {
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(portal::service, portal::path,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << portal::globalShortcuts << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, static_cast<int>(timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toUInt() >= 1;
}

std::shared_ptr<HotKeyServicing> makeSystemHotKeyService(PortalHotKeyService::Describing describe,
                                                         QDBusConnection bus) {
    const bool wayland = isWaylandSession();
    auto x11 = X11KeyGrabber::create();
    const auto route = chooseHotKeyRoute(
        wayland, [&] { return portalOffersGlobalShortcuts(bus); }, x11 != nullptr);
    switch (route) {
    case HotKeyRoute::portal:
        qInfo() << "Global hot keys: through the desktop portal";
        return std::make_shared<PortalHotKeyService>(bus, std::move(describe), openDesktopShortcutSettings);
    case HotKeyRoute::x11:
        if (wayland)
            qInfo() << "Global hot keys: X11 key grabs under XWayland, seen only while an X window has "
                       "focus (the desktop portal offers no global shortcuts)";
        else
            qInfo() << "Global hot keys: X11 key grabs";
        return std::make_shared<HotKeyService>(std::move(x11));
    case HotKeyRoute::unavailable:
        break;
    }
    qInfo().noquote() << "Global hot keys are unavailable:"
                      << (wayland ? QStringLiteral("the desktop portal offers no global shortcuts and there "
                                                   "is no X11 display")
                                  : QStringLiteral("there is no X11 display (Qt platform \"%1\")")
                                        .arg(QGuiApplication::platformName()));
    return std::make_shared<HotKeyService>(makeUnavailableKeyGrabber());
}

} // namespace kavri
