#pragma once

#include "platform/x11/X11Display.h"
#include "platform/x11/X11WindowManager.h"

#include <QString>
#include <QTest>

#include <xcb/xcb.h>

#include <cstring>

namespace kavri::test {

// The root of the test display names a window manager (_NET_SUPPORTING_WM_CHECK) while this
// lives, whatever window manager runs: KWin or GNOME Shell, for the menu's sake. Constructed and
// destroyed once the application has heard of the change.
class AnnouncedWindowManager {
public:
    explicit AnnouncedWindowManager(const char* name) {
        const auto x11 = x11Root();
        if (!x11)
            return;
        x11_ = *x11;
        previousName_ = x11WindowManagerName();
        xcb_connection_t* c = x11_.connection;
        check_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, check_, x11_.root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, check_, internAtom(c, "_NET_WM_NAME"),
                            internAtom(c, "UTF8_STRING"), 8, std::uint32_t(std::strlen(name)), name);
        const QByteArray previous =
            windowProperty(c, x11_.root, internAtom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
        if (previous.size() == sizeof previous_)
            std::memcpy(&previous_, previous.constData(), sizeof previous_);
        announce(check_, QString::fromUtf8(name));
    }
    ~AnnouncedWindowManager() {
        if (!x11_.connection)
            return;
        announce(previous_, previousName_);
        xcb_destroy_window(x11_.connection, check_);
        xcb_flush(x11_.connection);
    }
    AnnouncedWindowManager(const AnnouncedWindowManager&) = delete;
    AnnouncedWindowManager& operator=(const AnnouncedWindowManager&) = delete;

private:
    void announce(xcb_window_t window, const QString& name) {
        xcb_connection_t* c = x11_.connection;
        const xcb_atom_t atom = internAtom(c, "_NET_SUPPORTING_WM_CHECK");
        if (window == XCB_WINDOW_NONE)
            xcb_delete_property(c, x11_.root, atom);
        else
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, x11_.root, atom, XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_flush(c);
        // The application reads the name again once the root's change reaches it.
        (void)QTest::qWaitFor([&] { return x11WindowManagerName() == name; }, 5000);
    }
    X11Root x11_;
    xcb_window_t check_ = XCB_WINDOW_NONE;
    xcb_window_t previous_ = XCB_WINDOW_NONE;
    QString previousName_;
};

} // namespace kavri::test
