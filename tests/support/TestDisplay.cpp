#include "support/TestDisplay.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Runs before the test main creates the application, so it connects to the test display.
const bool displayChosen = [] {
    const QByteArray display = qgetenv("KAVRI_TEST_DISPLAY");
    if (display.isEmpty())
        return false;
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}();

} // namespace

namespace kavri::test {

bool onTestDisplay() {
    return displayChosen && QGuiApplication::platformName() == QLatin1String("xcb");
}

bool windowManagerRuns() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    auto* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    free(atom);
    if (!property || xcb_get_property_value_length(property) != 4) {
        free(property);
        return false;
    }
    const xcb_window_t announced = *static_cast<xcb_window_t*>(xcb_get_property_value(property));
    free(property);
    auto* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, announced), nullptr);
    const bool exists = attributes != nullptr;
    free(attributes);
    return exists;
}

} // namespace kavri::test
