#pragma once

#include "platform/Container.h"

namespace kavri {

// The menu's shared state of the open event detail.
void registerMenuState(Container& container);

} // namespace kavri
