#include "clock/clock_settings_file.h"

#include <cstring>

#include "core/match_core.h"
#include "startup/addon_paths.h"
#include "startup/published_record.h"
#include "startup/settings_file_probe.h"
#include "startup/settings_ini_file.h"
#include "startup/settings_watch.h"
#include "startup/text_log.h"

namespace {

// One read of the file: its values with its own place and with Under for the top fallback,
// and the watch as the look that read it left it.
struct ClockRead {
    ClockSettings file;
    ClockSettings under;
    SettingsFileFound inForce;
    SettingsFileFound reported;
};
constexpr size_t kReadWords = sizeof(ClockRead) / sizeof(uint32_t);
static_assert(sizeof(ClockRead) == kReadWords * sizeof(uint32_t), "whole 32-bit words");

// Handed by showClock.
uint32_t g_handedSequence;
uint32_t g_handedWords[kReadWords];

// The frames' own (showClock's while no frame runs).
SettingsWatch g_watch;
ClockSettings g_fileSettings;
ClockSettings g_underSettings;
uint32_t g_takenSequence;

void ReadBoth(wchar_t *path, ClockSettings &file, ClockSettings &under)
{
    IniFileSection section{L"Orvane", path};
    SettingsIni ini = IniFileSectionReader(&section);
    ParseClockSettings(ini, true, file);
    ParseClockSettings(ini, false, under);
}

// True when the file is to be read; otherwise its line, when it has one.
bool FileToRead(SettingsFileAction action, const SettingsFileFound &found)
{
    if (action == SettingsFileAction::Read)
        return true;
    char line[160];
    if (SettingsFileNotReadLine(line, sizeof line, "Orvane.ini", action, found))
        MatchLogWrite("%s", line);
    return false;
}

bool SameSettings(const ClockSettings &a, const ClockSettings &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void ReadClockSettingsFile()
{
    // One copy for the whole read: every key comes from the same file.
    wchar_t path[kPathChars];
    CopyClockSettingsPath(path);
    // A look of its own: the frames' watch is theirs.
    SettingsWatch watch{};
    SettingsFileFound found;
    ClockRead read;
    if (FileToRead(FirstLookAtSettingsFile(watch, SettingsFileProbeAt(path), &found), found)) {
        ReadBoth(path, read.file, read.under);
    } else {
        if (PublishedSequence(g_handedSequence) != 0)
            return;
        DefaultClockSettings(true, read.file);
        DefaultClockSettings(false, read.under);
    }
    read.inForce = watch.inForce;
    read.reported = watch.reported;
    PublishRecord(g_handedSequence, g_handedWords, kReadWords, &read);
}

bool TakeHandedClockSettings()
{
    if (PublishedSequence(g_handedSequence) == g_takenSequence)
        return false;
    ClockRead read;
    g_takenSequence = CopyPublishedRecord(g_handedSequence, g_handedWords, kReadWords, &read);
    g_watch.inForce = read.inForce;
    g_watch.reported = read.reported;
    bool changed = !SameSettings(read.file, g_fileSettings) || !SameSettings(read.under, g_underSettings);
    g_fileSettings = read.file;
    g_underSettings = read.under;
    return changed;
}

bool ClockSettingsFileReRead(uint32_t now)
{
    if (!SettingsLookDue(g_watch, now))
        return false;
    wchar_t path[kPathChars];
    CopyClockSettingsPath(path);
    SettingsFileFound found;
    SettingsFileLook look = LookAtSettingsFile(g_watch, SettingsFileProbeAt(path), false, &found);
    if (!FileToRead(DecideSettingsFile(g_watch, look, found), found))
        return false;
    ReadBoth(path, g_fileSettings, g_underSettings);
    return true;
}

const ClockSettings &ClockFileSettings()
{
    return g_fileSettings;
}

void UseClockSettings(bool underForFallback)
{
    g_clockSettings = underForFallback ? g_underSettings : g_fileSettings;
}

void LogClockSettingsReRead()
{
    const ClockSettings &settings = g_clockSettings;
    MatchLogWrite("Orvane.ini re-read: Enabled=%d FontSize=%d Color=%06lX Shadow=%d OnlineOnly=%d",
                  static_cast<int>(settings.enabled), static_cast<int>(settings.fontSize),
                  static_cast<unsigned long>(settings.color & 0xFFFFFFu), static_cast<int>(settings.shadow),
                  static_cast<int>(settings.onlineOnly));
}
