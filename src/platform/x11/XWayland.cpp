#include "platform/x11/XWayland.h"

#include "platform/x11/X11Display.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>

namespace kavri {

bool isXWayland() {
    const auto x11 = x11Root();
    if (!x11)
        return false;
    // Its outputs are named XWAYLAND0, XWAYLAND1…; from version 23 it also has an extension.
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        if (screen->name().startsWith(QLatin1String("XWAYLAND")))
            return true;
    const char name[] = "XWAYLAND";
    auto* reply = xcb_query_extension_reply(
        x11->connection, xcb_query_extension(x11->connection, sizeof name - 1, name), nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

} // namespace kavri
