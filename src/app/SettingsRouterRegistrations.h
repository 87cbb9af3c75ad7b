#pragma once

namespace kavri {

class Container;

// The settings window's router, its content and the process-wide sign-out.
void registerSettingsWindow(Container& container);

} // namespace kavri
