#pragma once

namespace kavri {

class Container;

// The desktop-session services, one each for the process: single instance (needs a Clock
// registered), wake monitor, start at login and alerts.
void registerSession(Container& container);

} // namespace kavri
