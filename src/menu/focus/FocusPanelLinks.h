#pragma once

#include "core/routing/SettingsElement.h"

#include <functional>

namespace kavri {

// Opens the settings window on a page. Until the settings window selects pages itself, the
// composition root passes a function that opens the window.
using SettingsPageOpener = std::function<void(SettingsElement)>;

} // namespace kavri
