#pragma once

#include "platform/Container.h"

namespace kavri {

// The main router with the status item, its controller and view model, and the focus-end
// pop-up. StatusBarControlling resolves to the main router's controller and keeps the router.
void registerStatusBar(Container& container);

} // namespace kavri
