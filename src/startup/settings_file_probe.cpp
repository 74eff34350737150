#include "startup/settings_file_probe.h"

#include <windows.h>

namespace {

uint64_t Join(DWORD high, DWORD low)
{
    return (static_cast<uint64_t>(high) << 32) | low;
}

// The attribute query reads the directory entry, not the file: it answers for a file that
// another program holds, and opens nothing.
bool QueryAttributes(void *path, uint64_t *writeTime, uint64_t *size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(static_cast<const wchar_t *>(path), GetFileExInfoStandard, &data))
        return false;
    *writeTime = Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    *size = Join(data.nFileSizeHigh, data.nFileSizeLow);
    return true;
}

// Opened as the ini functions open it, sharing everything: only a program that holds the file
// without sharing (an editor, a virus scanner, a sync client) makes this fail, and then the
// ini functions would find no file and give every key's default.
bool OpensForReading(void *path)
{
    HANDLE file = CreateFileW(static_cast<const wchar_t *>(path), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

} // namespace

SettingsFileProbe SettingsFileProbeAt(const wchar_t *path)
{
    return SettingsFileProbe{QueryAttributes, OpensForReading, const_cast<wchar_t *>(path)};
}
