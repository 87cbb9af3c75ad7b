/*
 * Wraps the xcb requests that the X code here shares, on the connection Qt owns. x11Root yields
 * the connection and root window that the other helpers are given. Those that read wait for the
 * server's reply and free it themselves; a failed request comes back as an empty value, not as an
 * error.
 */
#include "platform/x11/X11Display.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kavri {

std::optional<X11Root> x11Root() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    return X11Root{connection, screen->root};
}

std::uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void listenToRootProperties(xcb_connection_t* connection, std::uint32_t root) {
    auto* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
    // Setting a window's event mask replaces all that this connection selected on it. The mask it
    // has now is kept and added to, or Qt would stop hearing the root events it asked for.
    const std::uint32_t mask =
        (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

bool isPropertyChange(const QByteArray& eventType, const void* message, std::uint32_t window,
                      std::uint32_t atom) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event another client sent with SendEvent; without it both kinds compare
    // alike.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    return notify->window == window && notify->atom == atom;
}

QByteArray windowProperty(xcb_connection_t* connection, std::uint32_t window, std::uint32_t name,
                          std::uint32_t type, std::uint32_t longs) {
    // Reads from the start and deletes nothing. With 64 longs at most 256 bytes come back, and a
    // longer value is cut there. A property of another type than asked for gives no bytes.
    auto* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr);
    QByteArray value;
    if (reply)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

} // namespace kavri
