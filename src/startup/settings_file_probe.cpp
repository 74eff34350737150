#include "startup/settings_file_probe.h"

#include <windows.h>

namespace {

uint64_t Join(DWORD high, DWORD low)
{
    return (static_cast<uint64_t>(high) << 32) | low;
}

// The attribute query reads the directory entry, not the file: it answers for a file that
// another program holds, and opens nothing.
bool QueryAttributes(void *context, uint64_t *writeTime, uint64_t *size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(static_cast<SettingsFileAt *>(context)->path, GetFileExInfoStandard, &data))
        return false;
    *writeTime = Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    *size = Join(data.nFileSizeHigh, data.nFileSizeLow);
    return true;
}

// Opened for reading as the ini functions open it, sharing everything: only a program that
// holds the file without sharing (an editor, a virus scanner, a sync client) makes this fail.
// While this handle is open, no program can open the file without sharing it, so that no ini
// read meanwhile finds it taken and gives a key's default instead of its value.
bool Hold(void *context)
{
    auto *at = static_cast<SettingsFileAt *>(context);
    HANDLE file = CreateFileW(at->path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    at->held = file;
    return true;
}

void Release(void *context)
{
    auto *at = static_cast<SettingsFileAt *>(context);
    CloseHandle(static_cast<HANDLE>(at->held));
    at->held = nullptr;
}

} // namespace

SettingsFileProbe SettingsFileProbeAt(SettingsFileAt *at)
{
    return SettingsFileProbe{QueryAttributes, Hold, Release, at};
}
