#include "clock/clock_settings_file.h"

#include "core/match_core.h"
#include "startup/addon_paths.h"
#include "startup/settings_file_probe.h"
#include "startup/settings_ini_file.h"
#include "startup/settings_watch.h"
#include "startup/text_log.h"

namespace {

SettingsWatch g_watch;
// The file's values with its own place, and with Under for the top fallback.
ClockSettings g_fileSettings;
ClockSettings g_underSettings;
bool g_anyRead;

void ReadBoth(wchar_t *path)
{
    IniFileSection section{L"Orvane", path};
    SettingsIni ini = IniFileSectionReader(&section);
    ParseClockSettings(ini, true, g_fileSettings);
    ParseClockSettings(ini, false, g_underSettings);
    g_anyRead = true;
}

// What a file that cannot be read leaves: the values read last, or before any every default.
void KeepValues()
{
    if (g_anyRead)
        return;
    DefaultClockSettings(true, g_fileSettings);
    DefaultClockSettings(false, g_underSettings);
    g_anyRead = true;
}

// True when the file was read.
bool Act(SettingsFileAction action, const SettingsFileFound &found, wchar_t *path)
{
    if (action == SettingsFileAction::Read) {
        ReadBoth(path);
        return true;
    }
    char line[160];
    if (SettingsFileNotReadLine(line, sizeof line, "Orvane.ini", action, found))
        MatchLogWrite("%s", line);
    KeepValues();
    return false;
}

} // namespace

void ReadClockSettingsFile()
{
    // One copy for the whole read: every key comes from the same file.
    wchar_t path[kPathChars];
    CopyClockSettingsPath(path);
    SettingsFileFound found;
    Act(FirstLookAtSettingsFile(g_watch, SettingsFileProbeAt(path), &found), found, path);
}

bool ClockSettingsFileReRead(uint32_t now)
{
    if (!SettingsLookDue(g_watch, now))
        return false;
    wchar_t path[kPathChars];
    CopyClockSettingsPath(path);
    SettingsFileFound found;
    SettingsFileLook look = LookAtSettingsFile(g_watch, SettingsFileProbeAt(path), false, &found);
    return Act(DecideSettingsFile(g_watch, look, found), found, path);
}

const ClockSettings &ClockFileSettings()
{
    return g_fileSettings;
}

void UseClockSettings(bool underForFallback)
{
    StoreClockSettings(g_clockSettings, underForFallback ? g_underSettings : g_fileSettings);
}

void LogClockSettingsReRead()
{
    const ClockSettings &settings = g_clockSettings;
    MatchLogWrite("Orvane.ini re-read: Enabled=%d FontSize=%d Color=%06lX Shadow=%d OnlineOnly=%d",
                  static_cast<int>(settings.enabled), static_cast<int>(settings.fontSize),
                  static_cast<unsigned long>(settings.color & 0xFFFFFFu), static_cast<int>(settings.shadow),
                  static_cast<int>(settings.onlineOnly));
}
