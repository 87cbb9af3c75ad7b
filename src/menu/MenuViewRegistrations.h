#pragma once

#include "platform/Container.h"

namespace kavri {

// The slots of the views the menu places and its neighbours draw (placeholders until set).
void registerMenuViews(Container& container);

} // namespace kavri
