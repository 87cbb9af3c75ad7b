#pragma once

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace kavri {

// The X connection Qt runs on and its first screen's root window.
struct X11Root {
    xcb_connection_t* connection = nullptr;
    std::uint32_t root = 0;
};

// Nothing without an X display (offscreen, native Wayland) or with a broken connection.
std::optional<X11Root> x11Root();

} // namespace kavri
