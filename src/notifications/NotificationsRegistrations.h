#pragma once

#include <functional>

namespace kavri {

class Container;

// The desktop notifications, the sound player, the toast window and the meeting reminder.
// `showMenu` opens the menu popover at the user's request (the insights' see-details link).
void registerNotifications(Container& container, std::function<void()> showMenu);

} // namespace kavri
