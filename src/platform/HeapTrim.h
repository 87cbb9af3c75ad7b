#pragma once

namespace kavri {

// Memory freed inside malloc's heap stays with the process until the block at the heap's top is
// freed. After work that frees much at once (a day's decoding, a closed menu's views), one trim
// a moment later, when the work has settled, gives the free pages back. Calls within that moment
// share one trim. Main thread only.
void trimHeapWhenQuiet();

// Blocks of 64 KB and more (pixel buffers, a day's response and its decoding) are mapped on their
// own and unmapped when freed. By default malloc raises that threshold after the first such block
// is freed and puts the later ones in the heap, where each leaves holes the small blocks around it
// keep: repeated sessions and window visits then grew the heap by half a megabyte each. Called
// once, before the application starts.
void keepLargeBlocksOutOfHeap();

} // namespace kavri
