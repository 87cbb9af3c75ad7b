#pragma once

#include <QRect>
#include <QString>

namespace kavri {

// Whether X has lost the pointer while it was over `area` (native pixels): X still places it
// there, yet over no window. XWayland does that when the pointer goes to a native Wayland window,
// of which X clients see nothing else. False without an X display.
bool x11PointerLeftFor(const QRect& area);

// Whether the X server is XWayland, which X clients see nothing of the native windows beside.
bool isXWayland();

// The X window manager's name as it announces it (_NET_SUPPORTING_WM_CHECK); empty when none
// runs or without an X display.
QString x11WindowManagerName();

} // namespace kavri
