#pragma once

#include <functional>

namespace kavri {

// The settings pages the focus panels link to.
enum class SettingsElement { focus, slack, calendar };

// Opens the settings window on a page. Until the settings window selects pages itself, the
// composition root passes a function that opens the window.
using SettingsPageOpener = std::function<void(SettingsElement)>;

} // namespace kavri
