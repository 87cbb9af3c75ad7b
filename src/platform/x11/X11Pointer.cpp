/*
 * Asks the server where the pointer is and which child of the root holds it.
 */
#include "platform/x11/X11Pointer.h"

#include "platform/x11/X11Display.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace kavri {

bool x11PointerLeftFor(const QRect& area) {
    const auto x11 = x11Root();
    if (!x11)
        return false;
    auto* reply =
        xcb_query_pointer_reply(x11->connection, xcb_query_pointer(x11->connection, x11->root), nullptr);
    if (!reply)
        return false;
    // On another screen the child is none as well, so same_screen has to be checked too.
    const bool lost =
        reply->same_screen && reply->child == XCB_WINDOW_NONE && area.contains(reply->root_x, reply->root_y);
    std::free(reply);
    return lost;
}

} // namespace kavri
