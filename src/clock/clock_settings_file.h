#pragma once
#include <cstdint>

#include "clock/clock_settings.h"
#include "startup/settings_watch.h"

// Orvane.ini at the clock's settings path. A read takes the file twice over: with the place it
// names, and with Under for the top fallback, so that the fallback never opens the file. A
// file that cannot be read (held by another program, above 64 KiB) keeps the values read
// last, every default before the first read, and is reported once per write time and size.
// The values read last and the values in force belong to the thread that runs the clock's
// frames; showClock, on a thread of the older add-on, hands what it reads to that thread as one
// whole record.

// showClock's read: the file looked at even when unchanged; a file that is gone gives every
// default. What is read whole is handed over, for TakeHandedClockSettings; a file not read
// (held by another program, changed while read, too large) hands nothing: the values in force
// stay.
SettingsFileLook ReadClockSettingsFile(SettingsFileFound *found);
// Every default handed over, unless some values were handed before: a first read that could
// not read the file.
void HandDefaultClockSettings();
// Whether showClock has handed any values over yet, and whether it handed some since the last take.
bool ClockSettingsHanded();
bool ClockSettingsHandedSinceTaken();
// Takes what showClock handed over since the last take: true when its values differ from the
// values read last. Run by the frames, and by showClock itself while no frame runs (before the
// clock is hooked).
bool TakeHandedClockSettings();
// The frames' check, at most once per 1000 ms: true when the file changed and was read again.
// Its line is the caller's (LogClockSettingsReRead), once the values are in force.
bool ClockSettingsFileReRead(uint32_t now);
// The values read last, as the file names them (its own place and TopFallback).
const ClockSettings &ClockFileSettings();
// Puts the values read last in force (g_clockSettings): with the file's place, or Under while
// a Top clock stands under the Menu button.
void UseClockSettings(bool underForFallback);
// "Orvane.ini re-read: ..." with the values in force.
void LogClockSettingsReRead();
