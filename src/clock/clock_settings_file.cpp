/*
 * Keeps the clock's settings as a pair, one set with the file's place and one with Under. A read
 * made outside the frames is published as a numbered record; the frame side fills its own pair
 * from that record or from its own look at the file. Neither step changes the values in force:
 * UseClockSettings must follow to copy one set of the pair there.
 */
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
// The division above rounds down, so a size that is no multiple of four would leave the last bytes
// out of the published record.
static_assert(sizeof(ClockRead) == kReadWords * sizeof(uint32_t), "whole 32-bit words");

// Handed by showClock.
uint32_t g_handedSequence;
uint32_t g_handedWords[kReadWords];

// The frames' own (showClock's while no frame runs).
SettingsWatch g_watch;
ClockSettings g_fileSettings;
ClockSettings g_underSettings;
// Starts at 0, the sequence that stands for nothing handed over yet.
uint32_t g_takenSequence;

void ReadBoth(const wchar_t *path, ClockSettings &file, ClockSettings &under)
{
    IniFileSection section{L"Orvane", path};
    SettingsIni ini = IniFileSectionReader(&section);
    ParseClockSettings(ini, true, file);
    ParseClockSettings(ini, false, under);
}

// One read of the file into a place of its own, taken only when it was read whole.
struct BothRead {
    const wchar_t *path;
    ClockSettings file;
    ClockSettings under;
};

void ReadBothInto(void *context)
{
    auto *read = static_cast<BothRead *>(context);
    ReadBoth(read->path, read->file, read->under);
}

// Comparing bytes is enough because the members are all 32-bit integers, with no padding between
// them.
bool SameSettings(const ClockSettings &a, const ClockSettings &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

SettingsFileLook ReadClockSettingsFile(SettingsFileFound *found)
{
    // One copy for the whole read: every key comes from the same file.
    wchar_t path[kPathChars];
    CopyClockSettingsPath(path);
    // A look of its own: the frames' watch is theirs.
    SettingsWatch watch{};
    SettingsFileAt at{path, nullptr};
    BothRead both{path, {}, {}};
    SettingsFileLook look =
        FirstLookAtSettingsFile(watch, SettingsFileProbeAt(&at), SettingsFileReader{ReadBothInto, &both}, found);
    if (look != SettingsFileLook::Read)
        return look;
    // The watch's findings travel with the values, so that the frames' watch goes on from the file
    // this look read.
    ClockRead read{both.file, both.under, watch.inForce, watch.reported};
    PublishRecord(g_handedSequence, g_handedWords, kReadWords, &read);
    return look;
}

void HandDefaultClockSettings()
{
    if (ClockSettingsHanded())
        return;
    // The two found fields stay zero, so taking this record also clears those of the frames'
    // watch.
    ClockRead read{};
    DefaultClockSettings(true, read.file);
    DefaultClockSettings(false, read.under);
    PublishRecord(g_handedSequence, g_handedWords, kReadWords, &read);
}

bool ClockSettingsHanded()
{
    return PublishedSequence(g_handedSequence) != 0;
}

bool ClockSettingsHandedSinceTaken()
{
    return PublishedSequence(g_handedSequence) != g_takenSequence;
}

bool TakeHandedClockSettings()
{
    if (PublishedSequence(g_handedSequence) == g_takenSequence)
        return false;
    ClockRead read;
    // The sequence kept is the one the copy returns, since a newer record may be published after
    // the comparison above.
    g_takenSequence = CopyPublishedRecord(g_handedSequence, g_handedWords, kReadWords, &read);
    g_watch.inForce = read.inForce;
    g_watch.reported = read.reported;
    // Compared before the old values are overwritten. Both sets count: adding OffsetX=-7 to a file
    // with Place=top leaves the first set as it was, but moves the second from 0 to -7.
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
    SettingsFileAt at{path, nullptr};
    BothRead both{path, {}, {}};
    SettingsFileFound found;
    SettingsFileLook look =
        LookAtSettingsFile(g_watch, SettingsFileProbeAt(&at), false, SettingsFileReader{ReadBothInto, &both}, &found);
    // Unless this says Read, what was parsed stays in the local pair and the values read last
    // remain.
    SettingsFileAction action = DecideSettingsFile(g_watch, look, found);
    if (action != SettingsFileAction::Read) {
        char line[160];
        if (SettingsFileNotReadLine(line, sizeof line, "Orvane.ini", action, found))
            MatchLogWrite("%s", line);
        return false;
    }
    g_fileSettings = both.file;
    g_underSettings = both.under;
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
    // The mask drops the top byte that parsing sets: 0xFFCAF9FF is written as CAF9FF.
    MatchLogWrite("Orvane.ini re-read: Enabled=%d FontSize=%d Color=%06lX Shadow=%d OnlineOnly=%d",
                  static_cast<int>(settings.enabled), static_cast<int>(settings.fontSize),
                  static_cast<unsigned long>(settings.color & 0xFFFFFFu), static_cast<int>(settings.shadow),
                  static_cast<int>(settings.onlineOnly));
}
