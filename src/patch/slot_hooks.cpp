/*
 * Swaps the function pointer in a host slot for a hook and hands back the pointer that stood
 * there. Both installers read the slot first and give up with 0 if its value is not acceptable,
 * then leave the change to SwitchSlot. That step compares again, so a slot changed by another
 * writer in between also ends in 0.
 */
#include <windows.h>

#include "patch/memory_probe.h"
#include "patch/patch_mechanisms.h"

namespace {

// The slot changes in one locked step that also checks it still holds `value`, so a
// concurrent writer is never overwritten unseen and a host thread reads either word whole.
int SwitchSlot(uint32_t slot, uint32_t value, const void *hook)
{
    DWORD old;
    auto *place = reinterpret_cast<volatile LONG *>(slot);
    // Only a refused protection change gives -1; the old protection is put back below whether or
    // not the exchange took place.
    if (!VirtualProtect(const_cast<LONG *>(place), 4, PAGE_READWRITE, &old))
        return -1;
    LONG seen = InterlockedCompareExchange(place, static_cast<LONG>(reinterpret_cast<uintptr_t>(hook)),
                                           static_cast<LONG>(value));
    VirtualProtect(const_cast<LONG *>(place), 4, old, &old);
    return static_cast<uint32_t>(seen) == value ? 1 : 0;
}

bool IsSiblingHook(uint32_t value)
{
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(reinterpret_cast<void *>(value), &info, sizeof info))
        return false;
    // A module's allocation base is its handle, so code inside the main executable is turned down
    // here and passes only as `expected`.
    return (info.Protect & 0xF0) != 0 && info.AllocationBase != GetModuleHandleW(nullptr);
}

} // namespace

int InstallSlotHook(uint32_t slot, uint32_t expected, const void *hook, uint32_t *previous)
{
    if (!IsReadable(reinterpret_cast<void *>(slot), 4) || *reinterpret_cast<volatile uint32_t *>(slot) != expected)
        return 0;
    *previous = expected;
    // `previous` is filled before the switch, because a host thread may enter the hook as soon as
    // the slot changes.
    return SwitchSlot(slot, expected, hook);
}

int InstallChainedSlotHook(uint32_t slot, uint32_t expected, const void *hook, uint32_t *previous)
{
    if (!IsReadable(reinterpret_cast<void *>(slot), 4))
        return 0;
    uint32_t value = *reinterpret_cast<volatile uint32_t *>(slot);
    if (value != expected && !IsSiblingHook(value))
        return 0;
    *previous = value;
    return SwitchSlot(slot, value, hook);
}
