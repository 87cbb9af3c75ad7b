#pragma once

namespace kavri {

class Container;

// The menu's calendar set-up placeholder. Call once the menu's views are registered.
void registerCalendarAccounts(Container& container);

} // namespace kavri
