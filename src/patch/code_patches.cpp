#include <windows.h>

#include <cstring>

#include "patch/code_bytes.h"
#include "patch/memory_probe.h"
#include "patch/patch_mechanisms.h"

namespace {

// One locked compare-and-exchange of 8 aligned bytes: the comparison with what the site
// held and the write of the jump are one step, and no thread ever runs half a jump.
bool ExchangeWindow(uint32_t window, uint64_t expected, uint64_t replacement)
{
    return __sync_bool_compare_and_swap(reinterpret_cast<volatile uint64_t *>(window), expected, replacement);
}

// A locked 32-bit compare-and-exchange at an address that need not be aligned; x86 keeps it
// atomic while it stays within one cache line.
bool ExchangeWord(uint32_t address, uint32_t expected, uint32_t replacement)
{
    uint32_t seen;
    __asm__ __volatile__("lock cmpxchgl %2, %1"
                         : "=a"(seen), "+m"(*reinterpret_cast<volatile uint32_t *>(address))
                         : "r"(replacement), "0"(expected)
                         : "memory", "cc");
    return seen == expected;
}

void Flush(uint32_t site, size_t count)
{
    FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void *>(site), count);
}

} // namespace

int InstallInlinePatch(uint32_t site, const uint8_t *expected, size_t count, const void *stub,
                       size_t trampolineSize, uint32_t *trampoline)
{
    auto *place = reinterpret_cast<uint8_t *>(site);
    uint32_t window;
    if (count < 5 || !IsReadable(place, count) || !CodeBytesMatch(place, expected, count) ||
        !JumpWindowAddress(site, &window) || !IsReadable(reinterpret_cast<void *>(window), 8))
        return 0;

    auto *memory = static_cast<uint8_t *>(
        VirtualAlloc(nullptr, trampolineSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!memory)
        return -1;
    uint32_t resume = site + static_cast<uint32_t>(count);
    if (!BuildTrampoline(memory, trampolineSize, reinterpret_cast<uint32_t>(memory), expected, count, resume)) {
        VirtualFree(memory, 0, MEM_RELEASE);
        return -1;
    }
    Flush(reinterpret_cast<uint32_t>(memory), trampolineSize);
    // The stub jumps through this from the first moment the site leads to it.
    uint32_t previousTrampoline = *trampoline;
    *trampoline = reinterpret_cast<uint32_t>(memory);

    // The window may reach before the site: open all of it.
    uint32_t first = window < site ? window : site;
    uint32_t end = site + count > window + 8 ? site + count : window + 8;
    DWORD old;
    if (!VirtualProtect(reinterpret_cast<void *>(first), end - first, PAGE_EXECUTE_READWRITE, &old)) {
        *trampoline = previousTrampoline;
        VirtualFree(memory, 0, MEM_RELEASE);
        return -1;
    }
    uint64_t before = *reinterpret_cast<volatile uint64_t *>(window);
    bool unchanged = CodeBytesMatch(place, expected, count);
    bool written = unchanged && ExchangeWindow(window, before,
                                               WindowWithJump(before, window, site, reinterpret_cast<uint32_t>(stub)));
    if (written) {
        // Behind the jump: never executed from now on.
        for (size_t i = 5; i < count; ++i)
            place[i] = 0x90;
    }
    VirtualProtect(reinterpret_cast<void *>(first), end - first, old, &old);
    Flush(site, count);
    if (!written) {
        *trampoline = previousTrampoline;
        VirtualFree(memory, 0, MEM_RELEASE);
        return 0;
    }
    return 1;
}

int InstallCallRedirect(uint32_t site, uint32_t expectedTarget, const void *stub)
{
    auto *place = reinterpret_cast<uint8_t *>(site);
    if (!IsReadable(place, 5) || !CallLeadsTo(place, site, expectedTarget))
        return 0;
    uint32_t displacement;
    std::memcpy(&displacement, place + 1, 4);
    DWORD old;
    if (!VirtualProtect(place, 5, PAGE_EXECUTE_READWRITE, &old))
        return -1;
    bool written = ExchangeWord(site + 1, displacement, RelativeDisplacement(site, reinterpret_cast<uint32_t>(stub)));
    VirtualProtect(place, 5, old, &old);
    Flush(site, 5);
    return written ? 1 : 0;
}
