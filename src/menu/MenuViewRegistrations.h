#pragma once

#include "platform/Container.h"

namespace kavri {

// The menu's views' shared state and the stand-ins for its neighbours' views.
void registerMenuViews(Container& container);

} // namespace kavri
