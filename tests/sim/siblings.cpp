/*
 * Builds small machine-code hooks at run time, chains them into import slots, and records how
 * often and in what order they run. A stub saves the registers, calls SiblingHookRan with its
 * index, restores them and jumps through its hook's `previous` field. MakeSiblingHook therefore
 * comes first, and SiblingInstallImportHook then fills that field. Threads share the counters and
 * the order log, which grow by interlocked increments.
 */
#include "siblings.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "sim.h"

namespace sim {

namespace {

constexpr int kMaxHooks = 512;
constexpr int kMaxOrder = 1 << 16;

// Static storage, because each stub holds the absolute address of its own hook's `previous` field.
SiblingHook g_hooks[kMaxHooks];
volatile long g_calls[kMaxHooks];
volatile long g_hookCount;
int g_order[kMaxOrder];
volatile long g_orderLength;

void __cdecl SiblingHookRan(int index)
{
    InterlockedIncrement(&g_calls[index]);
    RecordCall(index);
}

} // namespace

void RecordCall(int index)
{
    // The increment returns the new length, so the first call gets entry 0 and two threads get
    // different entries. Past 65536 the length still grows but nothing is stored, which is why
    // CallOrder clamps it.
    long at = InterlockedIncrement(&g_orderLength) - 1;
    if (at < kMaxOrder)
        g_order[at] = index;
}

std::vector<int> CallOrder()
{
    long length = g_orderLength < kMaxOrder ? g_orderLength : kMaxOrder;
    return std::vector<int>(g_order, g_order + length);
}

void ClearCallOrder()
{
    // The per-hook counts in g_calls stay, so SiblingCalls goes on counting across a clear.
    g_orderLength = 0;
}

SiblingHook *MakeSiblingHook()
{
    long index = InterlockedIncrement(&g_hookCount) - 1;
    Expect(index < kMaxHooks, "at most %d sibling hooks", kMaxHooks);
    SiblingHook *hook = &g_hooks[index];
    hook->index = static_cast<int>(index);
    hook->entry = Code()
                      .Bytes({0x60, 0x68})  // pushal; push index
                      .Word(static_cast<uint32_t>(index))
                      .Bytes({0xB8})  // mov eax, SiblingHookRan
                      .Word(reinterpret_cast<uint32_t>(&SiblingHookRan))
                      .Bytes({0xFF, 0xD0, 0x83, 0xC4, 0x04, 0x61})  // call eax; add esp, 4; popal
                      .JumpThrough(reinterpret_cast<uint32_t>(&hook->previous))
                      .Finish();
    return hook;
}

long SiblingCalls(const SiblingHook *hook)
{
    return g_calls[hook->index];
}

bool SiblingInstallImportHook(uint32_t slot, SiblingHook *hook)
{
    char name[64];
    snprintf(name, sizeof name, "Local\\brenvik_iat_%lu", GetCurrentProcessId());
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    if (mutex)
        WaitForSingleObject(mutex, 5000);
    auto *place = reinterpret_cast<volatile LONG *>(slot);
    // Set before the exchange: a call arriving right after it already jumps through this field.
    hook->previous = static_cast<uint32_t>(*place);
    DWORD old;
    bool done = VirtualProtect(const_cast<LONG *>(place), 4, PAGE_READWRITE, &old);
    if (done) {
        InterlockedExchange(place, static_cast<LONG>(hook->entry));
        VirtualProtect(const_cast<LONG *>(place), 4, old, &old);
    }
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    return done;
}

uint8_t *ReadOnlyCopy(const void *bytes, size_t size)
{
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 65536, nullptr);
    Expect(section != nullptr, "a section for read-only memory");
    void *writable = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 65536);
    Expect(writable != nullptr, "a writable view of the section");
    // The content starts 0x100 into the 65536-byte view, so size may be at most 65280.
    std::memcpy(static_cast<uint8_t *>(writable) + 0x100, bytes, size);
    UnmapViewOfFile(writable);
    auto *view = static_cast<uint8_t *>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, 65536));
    Expect(view != nullptr, "a read-only view of the section");
    return view + 0x100;
}

} // namespace sim
