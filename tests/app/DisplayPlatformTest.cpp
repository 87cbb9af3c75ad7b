/*
 * Runs a table of display settings through two functions: one gives the platform to force, empty
 * for none, the other the note for the log. A platform the user chose is never overridden, and
 * "xcb" is forced only when an X display is set.
 */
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
        // What the log says of the X display, when it says anything.
        const char* noteSays;
    } cases[] = {
        {"X11 session", "", ":0", "", "xcb", nullptr},
        {"Wayland session with XWayland", "", ":0", "wayland-1", "xcb", nullptr},
        {"Wayland session without X", "", "", "wayland-1", "", "without an X display"},
        {"the user chose Wayland", "wayland", ":0", "wayland-1", "", "though an X display (XWayland) runs"},
        {"the user chose X11", "xcb", ":0", "wayland-1", "", nullptr},
        {"the user chose off screen", "offscreen", ":0", "", "", nullptr},
        {"no display at all", "", "", "", "", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(forcedPlatform(c.chosen, c.xDisplay), c.forced) << c.what;
        const QString note = nativeWaylandNote(c.chosen, c.xDisplay, c.waylandDisplay);
        // A null `noteSays` demands an empty note, so an unexpected note fails too; otherwise only
        // a fragment is matched, leaving the rest of the wording free.
        EXPECT_EQ(note.isEmpty(), !c.noteSays) << c.what;
        if (c.noteSays) {
            EXPECT_TRUE(note.contains(QLatin1String(c.noteSays))) << c.what << ": " << note.toStdString();
        }
    }
}

} // namespace
