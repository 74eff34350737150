#include "clock/clock_settings_file.h"

#include <windows.h>

#include "clock/clock_drawing.h"
#include "clock/clock_frame.h"
#include "clock/clock_settings.h"
#include "core/match_core.h"
#include "startup/addon_paths.h"
#include "startup/text_log.h"

namespace {

FILETIME g_settingsWriteTime;
uint32_t g_lastSettingsCheck;

int32_t ReadInt(void *path, const wchar_t *key, int32_t fallback)
{
    return static_cast<int32_t>(
        GetPrivateProfileIntW(L"Orvane", key, fallback, static_cast<const wchar_t *>(path)));
}

void ReadText(void *path, const wchar_t *key, const wchar_t *fallback, wchar_t *out, unsigned chars)
{
    GetPrivateProfileStringW(L"Orvane", key, fallback, out, chars, static_cast<const wchar_t *>(path));
}

bool LastWriteTime(const wchar_t *path, FILETIME &time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return false;
    time = data.ftLastWriteTime;
    return true;
}

} // namespace

void ReadClockSettings(bool useConfiguredPlace)
{
    // One copy for the whole read: every key comes from the same file.
    wchar_t path[kPathChars];
    CopyClockSettingsPath(path);
    LastWriteTime(path, g_settingsWriteTime);
    ParseClockSettings(ClockIni{ReadInt, ReadText, path}, useConfiguredPlace, g_clockSettings);
}

void CheckClockSettingsFile(uint32_t now)
{
    if (now - g_lastSettingsCheck <= 999)
        return;
    g_lastSettingsCheck = now;
    wchar_t path[kPathChars];
    CopyClockSettingsPath(path);
    FILETIME written;
    if (!LastWriteTime(path, written) || CompareFileTime(&written, &g_settingsWriteTime) == 0)
        return;
    ReadClockSettings(!TopFallbackActive());
    const ClockSettings &settings = g_clockSettings;
    MatchLogWrite("Orvane.ini re-read: Enabled=%d FontSize=%d Color=%06lX Shadow=%d OnlineOnly=%d",
                  static_cast<int>(settings.enabled), static_cast<int>(settings.fontSize),
                  static_cast<unsigned long>(settings.color & 0xFFFFFFu), static_cast<int>(settings.shadow),
                  static_cast<int>(settings.onlineOnly));
    ForgetClockMovie();
}
