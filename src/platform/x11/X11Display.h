#pragma once

#include <QByteArray>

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

// The atom of `name`, interned if the server does not know it yet; none on a failed request.
std::uint32_t internAtom(xcb_connection_t* connection, const char* name);

// Makes the root window's property changes reach this connection too, beside whatever else it
// already hears from the root.
void listenToRootProperties(xcb_connection_t* connection, std::uint32_t root);

// Whether a native event of Qt's ("xcb_generic_event_t") says that `atom` of `window` changed.
bool isPropertyChange(const QByteArray& eventType, const void* message, std::uint32_t window,
                      std::uint32_t atom);

// A window's property as raw bytes (at most `longs` 32-bit units); empty when it is not set.
QByteArray windowProperty(xcb_connection_t* connection, std::uint32_t window, std::uint32_t name,
                          std::uint32_t type, std::uint32_t longs = 64);

} // namespace kavri
