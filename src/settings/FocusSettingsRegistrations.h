#pragma once

namespace kavri {

class Container;

// The models of the focus and chat-workspace pages, the do-not-disturb section, the blocker
// calendar picker (shared by the pickers that exist at once) and the integration status the
// running focus card reads (one per resolution).
void registerFocusSettings(Container& container);

} // namespace kavri
