#pragma once

#include "api/ApiConfiguration.h"

namespace kavri {

class Container;

// The HTTP session, HTTPService, TokenRefresher, KeychainOperator and TokenStorage, with the
// build's addresses and key.
void registerNetworking(Container& container);
// The same with the given configuration (the composition root adds the device identifier and
// the analytics hook here).
void registerNetworking(Container& container, ApiConfiguration configuration);

} // namespace kavri
