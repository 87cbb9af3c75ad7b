#pragma once

namespace kavri {

// Whether the X server is XWayland, which X clients see nothing of the native windows beside.
bool isXWayland();

} // namespace kavri
