#pragma once

// glibc keeps, per thread, a cache of recently freed small blocks. In this long-running and mostly
// idle process those blocks pin heap pages that a trim would otherwise give back: about 0.9 MB
// over a day. The caches can only be turned off before the process starts, through
// GLIBC_TUNABLES, so the process starts itself once more with them off.

#include <string>

namespace kavri {

// GLIBC_TUNABLES with the thread caches turned off, keeping what `current` (nullptr when unset)
// already asks for; empty when `current` already decides the caches' size.
std::string tunablesWithoutThreadCaches(const char* current);

// Replaces the process with itself, same arguments, the caches off. Returns only when there is
// nothing to do (already done, or the user decided) or the new start failed. Call it first thing
// in main, before any thread or library state exists.
void startAgainWithoutMallocThreadCaches(char** argv);

// In the process so started: takes our setting out of the environment again, so that the
// programs we start (a browser, a helper) get the environment we were given.
void forgetMallocThreadCachesSetting();

} // namespace kavri
