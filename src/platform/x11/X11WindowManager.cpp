#include "platform/x11/X11WindowManager.h"

#include "platform/x11/X11Display.h"

#include <xcb/xcb.h>

#include <cstring>

namespace kavri {

QString x11WindowManagerName() {
    const auto x11 = x11Root();
    if (!x11)
        return {};
    xcb_connection_t* connection = x11->connection;
    const QByteArray check = windowProperty(
        connection, x11->root, internAtom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() < int(sizeof(xcb_window_t)))
        return {};
    xcb_window_t window = 0;
    std::memcpy(&window, check.constData(), sizeof window);
    return QString::fromUtf8(windowProperty(connection, window, internAtom(connection, "_NET_WM_NAME"),
                                            internAtom(connection, "UTF8_STRING")));
}

} // namespace kavri
