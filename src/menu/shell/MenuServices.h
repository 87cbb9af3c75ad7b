#pragma once

// How the menu's views reach the application's services: through the container, taking what
// is registered and doing without what is not there yet.

#include "platform/Container.h"

#include <QString>

#include <memory>

namespace kavri {

// The join-event hot key as bound; empty when there is none (the user cleared it): a text names a
// key only where one is bound.
QString joinEventShortcutText(Container& container);
// The create-meeting hot key as bound; empty when none is set.
QString createMeetingShortcutText(Container& container);

} // namespace kavri
