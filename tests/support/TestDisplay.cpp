/*
 * Chooses the X display during static initialisation and later answers questions about it and its
 * window manager.
 */
#include "support/TestDisplay.h"

#include "platform/x11/X11Display.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Runs before the test main creates the application, so it connects to the test display.
const bool displayChosen = [] {
    const QByteArray display = qgetenv("KAVRI_TEST_DISPLAY");
    if (display.isEmpty())
        return false;
    qputenv("DISPLAY", display);
    // The test main picks the offscreen platform only when this variable is empty, so setting it
    // here wins.
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}();

} // namespace

namespace kavri::test {

bool onTestDisplay() {
    return displayChosen && QGuiApplication::platformName() == QLatin1String("xcb");
}

bool windowManagerRuns() {
    const auto x11 = x11Root();
    if (!x11)
        return false;
    xcb_connection_t* connection = x11->connection;
    const QByteArray property = windowProperty(
        connection, x11->root, internAtom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    xcb_window_t announced = XCB_WINDOW_NONE;
    // Anything but exactly one window id counts as no manager.
    if (property.size() != sizeof announced)
        return false;
    // Copied bytewise, as the array's data need not be aligned for a window id.
    std::memcpy(&announced, property.constData(), sizeof announced);
    // The reply is null when the announced window is gone, which exposes a stale announcement.
    auto* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, announced), nullptr);
    const bool exists = attributes != nullptr;
    // The caller owns an xcb reply and frees it; free() accepts null.
    free(attributes);
    return exists;
}

} // namespace kavri::test
