#pragma once

#include "platform/Container.h"

namespace kavri {

// The composition root: registers every service the application has.
void registerAppServices(Container& container);

} // namespace kavri
