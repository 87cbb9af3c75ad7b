#pragma once

#include <QRect>

namespace kavri {

// Whether X has lost the pointer while it was over `area` (native pixels): X still places it
// there, yet over no window. XWayland does that when the pointer goes to a native Wayland window,
// of which X clients see nothing else. False without an X display.
bool x11PointerLeftFor(const QRect& area);

} // namespace kavri
