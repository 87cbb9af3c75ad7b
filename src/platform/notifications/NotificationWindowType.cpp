#include "platform/notifications/NotificationWindowType.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>

namespace kavri {

namespace {

// Qt's xcb plugin lists these window types first when it maps the window.
constexpr int qtXcbNotificationType = 0x000800;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    auto* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

} // namespace

void markAsNotificationWindow(QWidget* window) {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb") || !window)
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    window->setAttribute(Qt::WA_NativeWindow);
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setProperty("_q_xcb_wm_window_type", qtXcbNotificationType);
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t type = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t notification = internAtom(connection, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
    const xcb_atom_t utility = internAtom(connection, "_NET_WM_WINDOW_TYPE_UTILITY");
    if (type == XCB_ATOM_NONE || notification == XCB_ATOM_NONE)
        return;
    const xcb_atom_t types[] = {notification, utility};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), type,
                        XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(connection);
}

} // namespace kavri
