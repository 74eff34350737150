// Stand-ins for sibling add-ons of the family: hooks of their own in executable memory
// outside the game, installed the way the family installs them.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// A sibling hook: executable code outside DOW2.exe that records its call and jumps on
// through `previous`, keeping every register and the stack for the host.
struct SiblingHook {
    uint32_t entry;     // the address to put in a slot
    uint32_t previous;  // where it continues
    int index;
};
SiblingHook *MakeSiblingHook();
long SiblingCalls(const SiblingHook *hook);
// The order in which sibling hooks and watchers ran, as indexes; cleared by ClearCallOrder.
std::vector<int> CallOrder();
void ClearCallOrder();
// Appends an index to the call order (for watchers of other kinds, e.g. the host function).
void RecordCall(int index);

// How a sibling add-on redirects an import slot: under the family's mutex, reading the slot
// again there, with one aligned 4-byte write.
bool SiblingInstallImportHook(uint32_t slot, SiblingHook *hook);

// A copy of bytes in memory that can be read but never made writable: a read-only view of
// a section, whose protection cannot be changed.
uint8_t *ReadOnlyCopy(const void *bytes, size_t size);

} // namespace sim
