#pragma once

namespace kavri {

class Container;

// The URL-scheme parser (a new one per resolution) and its observer (shared).
void registerUrlScheme(Container& container);

} // namespace kavri
