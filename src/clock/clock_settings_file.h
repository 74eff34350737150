#pragma once
#include <cstdint>

// Reads Orvane.ini at the clock's settings path into g_clockSettings and keeps its last-write
// time. With useConfiguredPlace false the clock goes under the Menu button (top fallback).
void ReadClockSettings(bool useConfiguredPlace);
// At most once per 1000 ms: reads the file again when its last-write time changed either way,
// logs the new values and has the clock made again.
void CheckClockSettingsFile(uint32_t now);
