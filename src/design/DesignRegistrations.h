#pragma once

namespace kavri {

class Container;

// The desktop's appearance (desktop portal) and the application's Appearance, both for the
// life of the process. The composition root resolves Appearance at start so views follow it.
void registerDesign(Container& container);

} // namespace kavri
