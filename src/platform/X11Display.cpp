/*
 * Pairs the xcb connection of the running Qt application with the root window of the first screen,
 * giving up at the first step that yields nothing.
 */
#include "platform/X11Display.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace kavri {

std::optional<X11Root> x11Root() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Null when Qt runs on a platform other than X11.
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    return X11Root{connection, screen->root};
}

} // namespace kavri
