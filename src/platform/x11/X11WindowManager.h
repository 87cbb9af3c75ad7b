#pragma once

#include <QString>

namespace kavri {

// The X window manager's name as it announces it (_NET_SUPPORTING_WM_CHECK); empty when none
// runs or without an X display. Read from X once and kept until the root announces another
// window manager (one that starts or restarts sets the announcement anew).
QString x11WindowManagerName();

} // namespace kavri
