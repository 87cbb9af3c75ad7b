#pragma once

namespace kavri {

class Container;

// UserService (shared; also as UserProfileManagement, UserServiceHTTPHandling, UserServicing),
// MetaService as MetaServicing (per resolution) and UserPreferenceObserver as
// UserPreferenceObserving (shared). Installs the analytics e-mail provider: the stored
// profile's address.
void registerAccount(Container& container);

} // namespace kavri
