#pragma once

namespace kavri {

// Memory freed inside malloc's heap stays with the process until the block at the heap's top is
// freed. After work that frees much at once (a day's decoding, a closed menu's views), one trim
// a moment later, when the work has settled, gives the free pages back. Calls within that moment
// share one trim. Main thread only.
void trimHeapWhenQuiet();

} // namespace kavri
