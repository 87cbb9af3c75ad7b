#pragma once

#include "platform/hotkeys/PortalHotKeyService.h"
#include "platform/hotkeys/RoutedHotKeyService.h"

#include <QDBusConnection>

#include <memory>

namespace kavri {

// XDG_SESSION_TYPE is "wayland" or WAYLAND_DISPLAY is set.
bool isWaylandSession();

// Why there are no X11 grabs when the application has no X connection: a native Wayland client
// on a session that has an X display says so, and how to reach it.
QString whyNoX11Grabs(const QString& platformName, bool displaySet);

// The hot-key service of this session: X11 grabs from the start where there is an X display,
// and on Wayland sessions the desktop portal's global shortcuts once the portal says it offers
// them (start-up does not wait for it). The road taken and each change of road are logged.
std::shared_ptr<RoutedHotKeyService>
makeSystemHotKeyService(PortalHotKeyService::Describing describe,
                        QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace kavri
