/*
 * Replaces the function pointer in an import slot and hands the old one back, so that the hook can
 * pass calls on. InstallImportHook first checks that the slot points into SimEngine.dll or at an
 * acceptable sibling hook, then takes a mutex, reads the slot again and swaps it. It returns 1
 * when the swap happened and 0 in every other case.
 */
#include <windows.h>
#include <psapi.h>

#include <cstring>

#include "patch/memory_probe.h"
#include "patch/patch_mechanisms.h"
#include "startup/format_bounded.h"

namespace {

bool ModuleRange(HMODULE module, uint32_t *base, uint32_t *size)
{
    MODULEINFO info;
    if (!module || !GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info))
        return false;
    *base = reinterpret_cast<uint32_t>(info.lpBaseOfDll);
    *size = info.SizeOfImage;
    return true;
}

bool Inside(uint32_t value, uint32_t base, uint32_t size)
{
    // Subtracting after the first test avoids base + size, which could overflow 32 bits.
    return value >= base && value - base < size;
}

// A slot another add-on has redirected: its target must be code, the slot must belong to
// the game's executable, and that executable must be the game.
bool AcceptsSiblingHook(uint32_t slot, uint32_t value)
{
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(reinterpret_cast<void *>(value), &info, sizeof info) ||
        (info.Protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE)) == 0)
        return false;
    uint32_t base, size;
    if (!ModuleRange(GetModuleHandleW(nullptr), &base, &size) || !Inside(slot, base, size))
        return false;
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path that is too long returns MAX_PATH, so the index is held to the last byte; a failed
    // call returns 0 and leaves an empty string, which matches neither name.
    path[length < MAX_PATH ? length : MAX_PATH - 1] = '\0';
    return std::strstr(path, "DOW2") || std::strstr(path, "dow2");
}

} // namespace

int InstallImportHook(uint32_t slot, const void *hook, uint32_t *previous)
{
    uint32_t engineBase, engineSize;
    if (!ModuleRange(GetModuleHandleW(L"SimEngine.dll"), &engineBase, &engineSize))
        return 0;
    auto *place = reinterpret_cast<volatile LONG *>(slot);
    if (!IsReadable(const_cast<LONG *>(place), 4))
        return 0;
    uint32_t value = static_cast<uint32_t>(*place);
    if (!Inside(value, engineBase, engineSize) && !AcceptsSiblingHook(slot, value))
        return 0;

    char name[64];
    // The process id keeps the name apart for each running game, while add-ons in one process that
    // use the same name share the mutex.
    FormatBounded(name, sizeof name, "Local\\brenvik_iat_%lu", GetCurrentProcessId());
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    if (mutex)
        WaitForSingleObject(mutex, 5000);

    // Read again under the mutex: a sibling may have chained itself in meanwhile.
    uint32_t target = static_cast<uint32_t>(*place);
    int result = 0;
    DWORD old;
    if (VirtualProtect(const_cast<LONG *>(place), 4, PAGE_READWRITE, &old)) {
        *previous = target;
        // The old target is stored before the swap because another thread may enter the hook the
        // moment the slot changes. The exchange writes only if the slot still holds that target,
        // so a change made in between is not overwritten.
        LONG seen = InterlockedCompareExchange(place, static_cast<LONG>(reinterpret_cast<uintptr_t>(hook)),
                                               static_cast<LONG>(target));
        result = static_cast<uint32_t>(seen) == target ? 1 : 0;
        VirtualProtect(const_cast<LONG *>(place), 4, old, &old);
    }
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    return result;
}
