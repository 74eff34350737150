#pragma once
#include <cstdint>

#include "clock/clock_settings.h"

// Orvane.ini at the clock's settings path. A read takes the file twice over: with the place it
// names, and with Under for the top fallback, so that the fallback never opens the file. A
// file that cannot be read (held by another program, above 64 KiB) keeps the values read
// last, every default before the first read, and is reported once per write time and size.

// showClock's read: the file looked at even when unchanged; a file that is gone gives every
// default.
void ReadClockSettingsFile();
// The HUD thread's check, at most once per 1000 ms: true when the file changed and was read
// again. Its line is the caller's (LogClockSettingsReRead), once the values are in force.
bool ClockSettingsFileReRead(uint32_t now);
// The values read last, as the file names them (its own place and TopFallback).
const ClockSettings &ClockFileSettings();
// Puts the values read last in force (g_clockSettings): with the file's place, or Under while
// a Top clock stands under the Menu button.
void UseClockSettings(bool underForFallback);
// "Orvane.ini re-read: ..." with the values in force.
void LogClockSettingsReRead();
