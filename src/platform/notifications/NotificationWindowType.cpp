#include "platform/notifications/NotificationWindowType.h"

#include "platform/x11/X11Display.h"

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace kavri {

namespace {

// Qt's xcb plugin lists these window types first when it maps the window.
constexpr int qtXcbNotificationType = 0x000800;

void setAtoms(xcb_connection_t* connection, xcb_window_t window, const char* property,
              std::initializer_list<const char*> names) {
    const xcb_atom_t name = internAtom(connection, property);
    std::vector<xcb_atom_t> atoms;
    for (const char* value : names)
        if (const xcb_atom_t atom = internAtom(connection, value); atom != XCB_ATOM_NONE)
            atoms.push_back(atom);
    if (name == XCB_ATOM_NONE || atoms.empty())
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, name, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
}

// The X connection, once the widget has an X window of its own; nothing off X11.
xcb_connection_t* nativeX11Window(QWidget* window) {
    const auto x11 = window ? x11Root() : std::nullopt;
    if (!x11)
        return nullptr;
    window->setAttribute(Qt::WA_NativeWindow);
    window->winId();
    return x11->connection;
}

} // namespace

Qt::WindowFlags notificationWindowFlags() {
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
           Qt::X11BypassWindowManagerHint;
}

void markAsNotificationWindow(QWidget* window) {
    xcb_connection_t* connection = nativeX11Window(window);
    if (!connection)
        return;
    if (QWindow* handle = window->windowHandle())
        handle->setProperty("_q_xcb_wm_window_type", qtXcbNotificationType);
    setAtoms(connection, static_cast<xcb_window_t>(window->winId()), "_NET_WM_WINDOW_TYPE",
             {"_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_UTILITY"});
    keepOutOfTaskbars(window);
}

void keepOutOfTaskbars(QWidget* window) {
    xcb_connection_t* connection = nativeX11Window(window);
    if (!connection)
        return;
    // Qt keeps states it does not know of when it maps the window.
    setAtoms(connection, static_cast<xcb_window_t>(window->winId()), "_NET_WM_STATE",
             {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    xcb_flush(connection);
}

} // namespace kavri
