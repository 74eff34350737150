// Counts the heap allocations and the file attribute queries a loaded module makes, by
// pointing its own import slots of the C runtime's and the system's allocators and of
// GetFileAttributesExW at counting wrappers. For benchmarks.
#pragma once

#include <windows.h>

namespace sim {

void CountAllocationsOf(HMODULE module);
long AllocationsCounted();
void ResetAllocationCount();
long FileAttributeQueriesCounted();
// Of them, those of a path ending in \Quellin.ini, and in \Orvane.ini.
long QuellinIniQueriesCounted();
long OrvaneIniQueriesCounted();
void ResetFileAttributeQueryCount();

} // namespace sim
