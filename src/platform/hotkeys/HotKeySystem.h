#pragma once

#include "platform/hotkeys/PortalHotKeyService.h"

#include <QDBusConnection>

#include <chrono>
#include <functional>
#include <memory>

namespace kavri {

// How this session gets global hot keys.
enum class HotKeyRoute {
    // A Wayland session whose desktop portal offers global shortcuts.
    portal,
    // Key grabs on the X display Qt runs on (under XWayland they see keys only while an X
    // window has focus).
    x11,
    unavailable,
};

// XDG_SESSION_TYPE is "wayland" or WAYLAND_DISPLAY is set.
bool isWaylandSession();

// The portal is asked (through `portalOffersShortcuts`) on Wayland sessions only.
HotKeyRoute chooseHotKeyRoute(bool waylandSession, const std::function<bool()>& portalOffersShortcuts,
                              bool x11Available);

// Whether the desktop portal serves the global shortcuts interface; a blocking call of at most
// `timeout`, made once at start.
bool portalOffersGlobalShortcuts(QDBusConnection bus,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(3));

// The hot-key service this session supports, chosen once at start; the choice and, when there
// are no hot keys, the reason are logged.
std::shared_ptr<HotKeyServicing> makeSystemHotKeyService(PortalHotKeyService::Describing describe,
                                                         QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace kavri
