#include "app/DisplayPlatform.h"

#include <gtest/gtest.h>

using namespace kavri;

namespace {

TEST(DisplayPlatform, XWaylandWheneverAnXDisplayExistsAndTheUserChoseNoPlatform) {
    const struct {
        const char* what;
        QByteArray chosen;
        QByteArray xDisplay;
        QByteArray waylandDisplay;
        QByteArray forced;
        bool nativeWaylandNote;
    } cases[] = {
        {"X11 session", "", ":0", "", "xcb", false},
        {"Wayland session with XWayland", "", ":0", "wayland-1", "xcb", false},
        {"Wayland session without X", "", "", "wayland-1", "", true},
        {"the user chose Wayland", "wayland", ":0", "wayland-1", "", true},
        {"the user chose X11", "xcb", ":0", "wayland-1", "", false},
        {"the user chose off screen", "offscreen", ":0", "", "", false},
        {"no display at all", "", "", "", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(forcedPlatform(c.chosen, c.xDisplay), c.forced) << c.what;
        EXPECT_EQ(nativeWaylandNote(c.chosen, c.xDisplay, c.waylandDisplay).isEmpty(), !c.nativeWaylandNote)
            << c.what;
    }
}

} // namespace
