#pragma once
#include <cstddef>
#include <cstdint>

// An ini file that is read again while the game runs, whenever it changes. The HUD thread
// looks at it at most once a second with one attribute query and no allocation, and reads it
// only when its last-write time or its size differs from the file whose values are in force. A file that
// cannot be read keeps the values in force: one that another program holds without sharing is
// tried again at the next look, one that is gone waits for a new file, and one of absurd size
// is never read at all (it would stall the frame that reads it).


constexpr uint32_t kSettingsLookEveryMs = 1000;
constexpr uint64_t kSettingsFileMaxBytes = 64 * 1024;

// How the caller looks at the file: in Windows the glue of settings_file_probe.h.
struct SettingsFileProbe {
    // One attribute query: the last-write time and the size; false when the file is not there.
    bool (*attributes)(void *context, uint64_t *writeTime, uint64_t *size);
    // Opens the file for reading, sharing everything, and keeps it open until `release`: while
    // it is open no other program can take it without sharing, so that every read of the ini
    // functions finds it. False when it cannot be opened now.
    bool (*hold)(void *context);
    void (*release)(void *context);
    void *context;
};

// Reads the file's values into a place of its own, while the file is held; the caller takes
// them from there only when the look says the file was read whole.
struct SettingsFileReader {
    void (*read)(void *context);
    void *context;
};

// The file as one look found it. An editor that saves by emptying the file and then writing
// it may leave the same write time twice within the file system's time step: the size tells
// the two apart.
struct SettingsFileFound {
    uint64_t writeTime;
    uint64_t size;  // bytes
};
bool SameFile(const SettingsFileFound &a, const SettingsFileFound &b);

// One watched file; the caller owns it (a static), zero at load.
struct SettingsWatch {
    SettingsFileFound inForce;   // the file whose values are in force; zero: none yet
    SettingsFileFound reported;  // the file last said to be locked (one line for each)
    uint32_t lastLookMs;         // tick count of the last look
};

// What one look found.
enum class SettingsFileLook {
    Gone,       // not there (or its attributes cannot be read)
    Unchanged,  // the write time and size in force
    Read,       // another write time or size, and read whole while it was held
    Changed,    // read while held, but its write time or size changed meanwhile: not read whole
    Locked,     // another write time or size, but another program holds the file
    TooLarge,   // another write time or size, above kSettingsFileMaxBytes: not opened
};

// What the caller does about it.
enum class SettingsFileAction {
    Keep,         // the values in force stay; nothing to say
    Read,         // take what the reader read: its write time and size are those in force from here on
    SayLocked,    // the values in force stay and the file is tried again at the next look; say so
    SayTooLarge,  // the values in force stay until the file changes again; say why
};

// Whether a look is due at `now` (a tick count): more than 999 ms since the last one, as an
// unsigned difference. A due look is counted as made.
bool SettingsLookDue(SettingsWatch &watch, uint32_t now);

// One look: one attribute query, then, for a file whose write time or size differs from the
// file in force (or for any file found, with `evenUnchanged`) and whose size is within bounds,
// the read: the file held, `reader` run, and the attributes queried again before it is
// released, so that a file another program took or changed in between never counts as read.
// `found` receives the write time and size (zero for a file that is gone).
SettingsFileLook LookAtSettingsFile(const SettingsWatch &watch, const SettingsFileProbe &probe, bool evenUnchanged,
                                    const SettingsFileReader &reader, SettingsFileFound *found);

// The decision on a look, and what the watch remembers of it: a read or a file too large
// takes the file found as the one in force; a locked file or one that changed while it was
// read does not, so the next look tries it again; a locked one is said once per write time
// and size.
SettingsFileAction DecideSettingsFile(SettingsWatch &watch, SettingsFileLook look, const SettingsFileFound &found);

// The HUD thread's check: a due look and its decision; Keep when none is due. `found` receives
// what the look found, for the caller's line.
SettingsFileAction CheckSettingsFile(SettingsWatch &watch, uint32_t now, const SettingsFileProbe &probe,
                                     const SettingsFileReader &reader, SettingsFileFound *found);

// The first read of a file, whatever the time and even unchanged, with its decision taken
// into the watch. A file that is not there is read all the same: every key gives its default.
SettingsFileLook FirstLookAtSettingsFile(SettingsWatch &watch, const SettingsFileProbe &probe,
                                         const SettingsFileReader &reader, SettingsFileFound *found);

// The line for a file that was not read (SayLocked, SayTooLarge) into `out`, naming the file;
// false, and nothing written, for any other action.
bool SettingsFileNotReadLine(char *out, size_t size, const char *fileName, SettingsFileAction action,
                             const SettingsFileFound &found);

// Before its first values are known, a file decides whether anything is patched at all
// (Enabled=0 leaves the game untouched): one that another program holds, or that changed while
// it was read, is looked at again every kStartRetryMs for up to kStartWaitMs, from a thread
// that may wait (the loader's may not). Editors, virus scanners and sync clients hold a file
// for a second or two.
constexpr uint32_t kStartRetryMs = 100;
constexpr uint32_t kStartWaitMs = 5000;
// Whether the first look is to be made again after `waitedMs`.
bool StartLookAgain(SettingsFileLook look, uint32_t waitedMs);
// The line of a first read that waited, or that gave the defaults because the file could not
// be read; false, and nothing written, for a file read at once or not there.
bool StartReadLine(char *out, size_t size, const char *fileName, SettingsFileLook look, const SettingsFileFound &found,
                   uint32_t waitedMs);
