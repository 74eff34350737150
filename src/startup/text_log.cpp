#include "startup/text_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "startup/addon_paths.h"
#include "startup/format_bounded.h"
#include "startup/log_line.h"
#include "startup/published_path.h"

namespace {

wchar_t g_rechargeLogPath[kPathChars];
wchar_t g_rechargeLogOldPath[kPathChars];
// Replaced by showClock on a sibling's thread while game threads write lines.
PublishedPath g_matchLogPath;

void WriteTo(const wchar_t *path, const char *format, va_list args)
{
    if (path[0] == L'\0')
        return;
    FILE *file = _wfopen(path, L"a");
    if (!file)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    WriteLogLine(file, LocalTimeOfDay{now.wHour, now.wMinute, now.wSecond}, format, args);
    fclose(file);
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
