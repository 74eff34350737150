#include "patch/memory_probe.h"

#include <windows.h>

bool IsReadable(const void *address, size_t size)
{
    return address && !IsBadReadPtr(address, size);
}

bool IsReadableWideString(const wchar_t *text, size_t maxChars)
{
    return text && !IsBadStringPtrW(text, maxChars);
}

bool IsCommittedExecutable(const void *address)
{
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(address, &info, sizeof info))
        return false;
    return info.State == MEM_COMMIT && (info.Protect & 0xF0) != 0 && (info.Protect & PAGE_GUARD) == 0;
}
