#pragma once

namespace kavri {

class Container;

// The hot-key service (the system's grabber), the process's hot-key names and the shared
// KeyboardShortcutObserver, resolvable as ShortcutObservable.
void registerShortcuts(Container& container);

} // namespace kavri
