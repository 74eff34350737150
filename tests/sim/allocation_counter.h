// Counts the heap allocations a loaded module makes, by pointing its own import slots of the
// C runtime's and the system's allocators at counting wrappers. For benchmarks.
#pragma once

#include <windows.h>

namespace sim {

void CountAllocationsOf(HMODULE module);
long AllocationsCounted();
void ResetAllocationCount();

} // namespace sim
