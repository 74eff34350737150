/*
 * Walks the import table of a 32-bit module already mapped in memory and overwrites the address
 * slots whose function name matches, so that later calls through them reach the replacement.
 */
#include "module_imports.h"

#include <cstdint>
#include <cstring>

namespace sim {

int RedirectImport(HMODULE module, const char *name, void *replacement)
{
    auto *base = reinterpret_cast<uint8_t *>(module);
    auto *nt = reinterpret_cast<IMAGE_NT_HEADERS32 *>(base + reinterpret_cast<IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int replaced = 0;
    for (auto *entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        // The loader has filled FirstThunk with addresses, so the names come from the parallel
        // OriginalFirstThunk; both must advance together.
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA32 *>(base + entry->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA32 *>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal holds no offset to a name and must be skipped before the
            // comparison.
            if (names->u1.Ordinal & IMAGE_ORDINAL_FLAG32)
                continue;
            if (std::strcmp(reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData)->Name, name) != 0)
                continue;
            DWORD old;
            // The slot may lie in a read-only page; its old protection is put back afterwards.
            VirtualProtect(&slots->u1.Function, 4, PAGE_READWRITE, &old);
            slots->u1.Function = reinterpret_cast<DWORD>(replacement);
            VirtualProtect(&slots->u1.Function, 4, old, &old);
            ++replaced;
        }
    }
    return replaced;
}

} // namespace sim
