#include "import_counters.h"

#include <cstdlib>
#include <cstring>

#include "sim.h"

namespace sim {

namespace {

volatile long g_allocations;
volatile long g_fileQueries;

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
    InterlockedIncrement(&g_fileQueries);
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
    auto *base = reinterpret_cast<uint8_t *>(module);
    auto *nt = reinterpret_cast<IMAGE_NT_HEADERS32 *>(base + reinterpret_cast<IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int replaced = 0;
    for (auto *entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA32 *>(base + entry->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA32 *>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (names->u1.Ordinal & IMAGE_ORDINAL_FLAG32)
                continue;
            const char *name = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData)->Name;
            for (const Replacement &replacement : kReplacements) {
                if (std::strcmp(name, replacement.name) != 0)
                    continue;
                DWORD old;
                VirtualProtect(&slots->u1.Function, 4, PAGE_READWRITE, &old);
                slots->u1.Function = reinterpret_cast<DWORD>(replacement.counter);
                VirtualProtect(&slots->u1.Function, 4, old, &old);
                ++replaced;
            }
        }
    }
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

void ResetFileAttributeQueryCount()
{
    g_fileQueries = 0;
}

} // namespace sim
