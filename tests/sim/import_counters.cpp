/*
 * Puts wrappers in a module's import slots that add one to a global counter and pass the call on
 * with the same arguments. CountAllocationsOf walks a table of names and wrappers and leaves the
 * slots themselves to RedirectImport; from then on calls through those slots are counted, and the
 * readers and resets work on the same globals. The module must not be the one that holds the
 * wrappers, whose own calls would then come back to them.
 */
#include "import_counters.h"

#include <cstdlib>
#include <cwchar>

#include "module_imports.h"
#include "sim.h"

namespace sim {

namespace {

// Raised with interlocked adds, as the module may call from several threads at once.
volatile long g_allocations;
volatile long g_fileQueries;
// The queries of the two settings files, told apart by the name the path ends with.
volatile long g_quellinIniQueries, g_orvaneIniQueries;

bool EndsWith(LPCWSTR path, const wchar_t *name)
{
    // The length test comes first, or a path shorter than the name would be compared from before
    // its start.
    size_t length = wcslen(path), nameLength = wcslen(name);
    return length >= nameLength && _wcsicmp(path + length - nameLength, name) == 0;
}

void *__cdecl CountedMalloc(size_t size)
{
    InterlockedIncrement(&g_allocations);
    return malloc(size);
}

void *__cdecl CountedCalloc(size_t count, size_t size)
{
    InterlockedIncrement(&g_allocations);
    return calloc(count, size);
}

void *__cdecl CountedRealloc(void *block, size_t size)
{
    InterlockedIncrement(&g_allocations);
    return realloc(block, size);
}

LPVOID WINAPI CountedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size)
{
    InterlockedIncrement(&g_allocations);
    return HeapAlloc(heap, flags, size);
}

LPVOID WINAPI CountedVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protection)
{
    InterlockedIncrement(&g_allocations);
    return VirtualAlloc(address, size, type, protection);
}

BOOL WINAPI CountedGetFileAttributesExW(LPCWSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    // Counted before the call, so a query for a file that does not exist counts too. The names
    // begin with a backslash, so a longer file name with the same ending does not match.
    InterlockedIncrement(&g_fileQueries);
    if (name && EndsWith(name, L"\\Quellin.ini"))
        InterlockedIncrement(&g_quellinIniQueries);
    if (name && EndsWith(name, L"\\Orvane.ini"))
        InterlockedIncrement(&g_orvaneIniQueries);
    return GetFileAttributesExW(name, level, information);
}

struct Replacement {
    const char *name;
    void *counter;
};

const Replacement kReplacements[] = {
    {"malloc", reinterpret_cast<void *>(CountedMalloc)},
    {"calloc", reinterpret_cast<void *>(CountedCalloc)},
    {"realloc", reinterpret_cast<void *>(CountedRealloc)},
    {"HeapAlloc", reinterpret_cast<void *>(CountedHeapAlloc)},
    {"VirtualAlloc", reinterpret_cast<void *>(CountedVirtualAlloc)},
    {"GetFileAttributesExW", reinterpret_cast<void *>(CountedGetFileAttributesExW)},
};

} // namespace

void CountAllocationsOf(HMODULE module)
{
    int replaced = 0;
    for (const Replacement &replacement : kReplacements)
        replaced += RedirectImport(module, replacement.name, replacement.counter);
    // A name the module does not import adds 0; one changed slot is enough.
    Expect(replaced > 0, "allocator imports in the module to count");
}

long AllocationsCounted()
{
    return g_allocations;
}

void ResetAllocationCount()
{
    g_allocations = 0;
}

long FileAttributeQueriesCounted()
{
    return g_fileQueries;
}

long QuellinIniQueriesCounted()
{
    return g_quellinIniQueries;
}

long OrvaneIniQueriesCounted()
{
    return g_orvaneIniQueries;
}

void ResetFileAttributeQueryCount()
{
    g_fileQueries = g_quellinIniQueries = g_orvaneIniQueries = 0;
}

} // namespace sim
