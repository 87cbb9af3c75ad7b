/*
 * Works out what the session offers for global hot keys, logs it, and builds the service that
 * routes between X11 grabs and the desktop portal. Whether the session is Wayland and whether X11
 * grabs work are separate facts, since an application under XWayland has both. Each road is passed
 * as a function that builds its service, left to the routed service to call.
 */
#include "platform/hotkeys/HotKeySystem.h"

#include "platform/hotkeys/HotKeyService.h"
#include "platform/hotkeys/SystemShortcutSettings.h"
#include "platform/hotkeys/X11KeyGrabber.h"

#include <QDebug>
#include <QGuiApplication>

namespace kavri {

// Either variable is enough, so a session type of "tty" with WAYLAND_DISPLAY "wayland-0" counts. A
// WAYLAND_DISPLAY that is set but empty does not.
bool isWaylandSession() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString whyNoX11Grabs(const QString& platformName, bool displaySet) {
    if (displaySet)
        return QStringLiteral("Kavri runs as a native %1 client, not on the session's X display "
                              "(start it with QT_QPA_PLATFORM=xcb for X11 key grabs)")
            .arg(platformName);
    return QStringLiteral("there is no X11 display (Qt platform \"%1\")").arg(platformName);
}

std::shared_ptr<RoutedHotKeyService> makeSystemHotKeyService(PortalHotKeyService::Describing describe,
                                                             QDBusConnection bus) {
    const bool wayland = isWaylandSession();
    // Made only to learn whether grabs work: this grabber is dropped at once, and the X11 road
    // below makes its own.
    const bool x11 = X11KeyGrabber::create() != nullptr;
    if (x11)
        qInfo().noquote() << (wayland
                                  ? QStringLiteral("Global hot keys: X11 key grabs under XWayland, seen only "
                                                   "while an X window has focus, until the desktop portal "
                                                   "offers global shortcuts")
                                  : QStringLiteral("Global hot keys: X11 key grabs"));
    else
        qInfo().noquote() << "Global hot keys are unavailable:"
                          << (wayland ? QStringLiteral("until the desktop portal offers global shortcuts; ")
                                      : QString()) +
                                 whyNoX11Grabs(QGuiApplication::platformName(),
                                               !qEnvironmentVariableIsEmpty("DISPLAY"));
    return std::make_shared<RoutedHotKeyService>(
        bus, wayland, x11,
        [] {
            // This try may give nothing too. HotKeyService must still get a grabber, as its
            // constructor uses it at once.
            auto grabber = X11KeyGrabber::create();
            return std::make_shared<HotKeyService>(grabber ? std::unique_ptr<KeyGrabber>(std::move(grabber))
                                                           : makeUnavailableKeyGrabber());
        },
        [bus, describe = std::move(describe)] {
            const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
            // Only whether there is a command matters here; openDesktopShortcutSettings is handed
            // on uncalled.
            const bool canOpen = shortcutSettingsCommand(desktop).has_value();
            return std::make_shared<PortalHotKeyService>(bus, describe, openDesktopShortcutSettings, canOpen,
                                                         desktop);
        });
}

} // namespace kavri
