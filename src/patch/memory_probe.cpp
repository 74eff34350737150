#include "patch/memory_probe.h"

#include <windows.h>

namespace {

constexpr uint32_t kPageBits = 12;
constexpr uint32_t kPageSize = 1u << kPageBits;
constexpr size_t kKnownPages = 256;

// Pages lately found committed, readable and without the guard attribute, so that probing
// the same host objects frame after frame costs no memory query. Each entry is one aligned
// word, written and read whole by any thread: the page's number above 12 bits of the epoch
// (about a second) it was found in. An entry of another epoch counts for nothing, so what is
// remembered is at most two seconds old.
volatile uint32_t g_knownPages[kKnownPages];

uint32_t Epoch()
{
    return (GetTickCount() >> 10 & 0x7FF) | 0x800;  // never 0: a zeroed entry names no page
}

bool IsReadableProtection(DWORD protection)
{
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (protection & readable) != 0 && (protection & (PAGE_GUARD | PAGE_NOACCESS)) == 0;
}

// Every page from the one holding `first` to the one holding `last` committed, readable and
// no guard page, by the memory manager's record: nothing there is touched, so a guard page
// (another thread's stack guard, say) keeps its attribute.
bool PagesReadable(uint32_t first, uint32_t last)
{
    const uint32_t epoch = Epoch();
    for (uint32_t page = first >> kPageBits; page <= last >> kPageBits; ++page) {
        const uint32_t known = page << kPageBits | epoch;
        volatile uint32_t &entry = g_knownPages[page % kKnownPages];
        if (entry == known)
            continue;
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(reinterpret_cast<const void *>(page << kPageBits), &info, sizeof info) ||
            info.State != MEM_COMMIT || !IsReadableProtection(info.Protect))
            return false;
        entry = known;
    }
    return true;
}

} // namespace

bool IsReadable(const void *address, size_t size)
{
    if (!address)
        return false;
    if (size == 0)
        return true;
    const uint32_t first = reinterpret_cast<uint32_t>(address);
    const uint32_t last = first + static_cast<uint32_t>(size - 1);
    // Read only once the memory manager calls it readable; the soft read still catches a
    // page released since it was remembered.
    return last >= first && PagesReadable(first, last) && !IsBadReadPtr(address, size);
}

bool IsReadableWideString(const wchar_t *text, size_t maxChars)
{
    if (!text)
        return false;
    // A page at a time: the characters up to the next page, read once found readable.
    for (size_t at = 0; at < maxChars;) {
        const uint32_t address = reinterpret_cast<uint32_t>(text + at);
        size_t chars = ((address | (kPageSize - 1)) + 1 - address + 1) / sizeof(wchar_t);
        if (chars > maxChars - at)
            chars = maxChars - at;
        if (!IsReadable(text + at, chars * sizeof(wchar_t)))
            return false;
        for (size_t end = at + chars; at < end; ++at) {
            if (text[at] == L'\0')
                return true;
        }
    }
    return true;
}

bool IsCommittedExecutable(const void *address)
{
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(address, &info, sizeof info))
        return false;
    return info.State == MEM_COMMIT && (info.Protect & 0xF0) != 0 && (info.Protect & PAGE_GUARD) == 0;
}
