#include "startup/text_log.h"

#include <windows.h>

#include <cstdarg>

#include "startup/addon_paths.h"
#include "startup/log_line.h"
#include "startup/published_path.h"

namespace {

wchar_t g_rechargeLogPath[kPathChars];
wchar_t g_rechargeLogOldPath[kPathChars];
// Replaced by showClock on a sibling's thread while game threads write lines.
PublishedPath g_matchLogPath;

// Taken only around the one write of a line. Windows puts each write through an append-only
// handle at the end of the file as one step, but Wine looks up the end and writes there in two,
// so two of the add-on's threads could still write at one offset: its lines take turns.
volatile LONG g_lineTurn;

void TakeLineTurn()
{
    for (int tries = 0; InterlockedExchange(&g_lineTurn, 1) != 0; ++tries)
        Sleep(tries < 8 ? 0 : 1);
}

void EndLineTurn()
{
    InterlockedExchange(&g_lineTurn, 0);
}

// A handle with append access only has the system put every write at the end of the file,
// so a line never lands on another writer's line.
void WriteTo(const wchar_t *path, const char *format, va_list args)
{
    if (path[0] == L'\0')
        return;
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    char line[kLogLineBytes];
    size_t length = FormatLogLine(line, LocalTimeOfDay{now.wHour, now.wMinute, now.wSecond}, format, args);
    DWORD written;
    TakeLineTurn();
    WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    EndLineTurn();
    CloseHandle(file);
}

} // namespace

void SetRechargeLogPaths(const wchar_t *directory)
{
    JoinPath(g_rechargeLogPath, directory, L"Quellin.log");
    JoinPath(g_rechargeLogOldPath, directory, L"Quellin.log.old");
}

void SetMatchLogPath(const wchar_t *path)
{
    PublishPath(g_matchLogPath, path);
}

void RotateRechargeLog()
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(g_rechargeLogPath, GetFileExInfoStandard, &data))
        return;
    if (RotationDue(data.nFileSizeHigh, data.nFileSizeLow))
        MoveFileExW(g_rechargeLogPath, g_rechargeLogOldPath, MOVEFILE_REPLACE_EXISTING);
}

void RechargeLogWrite(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    WriteTo(g_rechargeLogPath, format, args);
    va_end(args);
}

void MatchLogWrite(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    wchar_t path[kPathChars];
    CopyPublishedPath(g_matchLogPath, path);
    WriteTo(path, format, args);
    va_end(args);
}
