#pragma once

namespace kavri {

// The executable's relocation tables are read once, while the loader links it to Qt, and never
// again; their pages would otherwise stay resident for the whole session. Hands them back to the
// page cache (a later read would bring them in again from the file). Returns the bytes let go.
long releaseRelocationTables();

} // namespace kavri
