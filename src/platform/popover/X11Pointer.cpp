/*
 * Asks the X server about the pointer, XWayland and the window manager. The functions keep no
 * state, and each request waits for its reply, so a call costs one or more round trips. Without an
 * X display, or when a reply fails to come, they answer false or an empty name.
 */
#include "platform/popover/X11Pointer.h"

#include "platform/X11Display.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kavri {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 (only_if_exists) lets the server create an atom it lacks, so XCB_ATOM_NONE here means
    // the request failed.
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

QByteArray property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    // The length counts 4-byte units: 64 of them return at most 256 bytes, and a longer value is
    // cut there.
    auto* reply = xcb_get_property_reply(connection,
                                         xcb_get_property(connection, 0, window, name, type, 0, 64), nullptr);
    QByteArray value;
    if (reply)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

} // namespace

bool x11PointerLeftFor(const QRect& area) {
    const auto x11 = x11Root();
    if (!x11)
        return false;
    auto* reply =
        xcb_query_pointer_reply(x11->connection, xcb_query_pointer(x11->connection, x11->root), nullptr);
    if (!reply)
        return false;
    // No child means the pointer is directly on the root window. The coordinates are relative to
    // the root, so `area` must be too.
    const bool lost =
        reply->same_screen && reply->child == XCB_WINDOW_NONE && area.contains(reply->root_x, reply->root_y);
    std::free(reply);
    return lost;
}

bool isXWayland() {
    const auto x11 = x11Root();
    if (!x11)
        return false;
    // Its outputs are named XWAYLAND0, XWAYLAND1…; from version 23 it also has an extension.
    const auto screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        if (screen->name().startsWith(QLatin1String("XWAYLAND")))
            return true;
    // The array holds 9 bytes with its terminator; the protocol wants the 8 letters.
    const char name[] = "XWAYLAND";
    auto* reply = xcb_query_extension_reply(
        x11->connection, xcb_query_extension(x11->connection, sizeof name - 1, name), nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

QString x11WindowManagerName() {
    const auto x11 = x11Root();
    if (!x11)
        return {};
    xcb_connection_t* connection = x11->connection;
    // The root's property holds the id of a window, and that window carries the name.
    const QByteArray check =
        property(connection, x11->root, atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() < int(sizeof(xcb_window_t)))
        return {};
    xcb_window_t window = 0;
    std::memcpy(&window, check.constData(), sizeof window);
    return QString::fromUtf8(
        property(connection, window, atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING")));
}

} // namespace kavri
