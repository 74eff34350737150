#pragma once
#include <cstdint>

#include "core/match_core_record.h"
#include "core/match_state.h"

// What the record's showClock runs once it has taken the paths it is given. Set once, before
// MatchCoreStart publishes the record.
using ClockService = void (*)();
void SetClockService(ClockService service);

// Publishes the own match core, or adopts the one a sibling add-on published first.
void MatchCoreStart(const wchar_t *directory, const wchar_t *settingsPath, const char *clientName);

// Match state for the rest of the add-on: from the adopted record when there is one.
int32_t MatchIsRunning();
int32_t MatchIsOnline();
uint32_t MatchGameTimeMs();
int32_t MatchTickCount();
float MatchMsPerTick();

// The host's session flags word, 0 when the session cannot be read.
uint32_t ReadSessionFlags();

// The own state, written by the simulation hooks.
extern MatchState g_matchState;
extern const MatchCoreRecord g_ownRecord;

// The clock's settings path: first the add-on's own, then the one showClock is given.
const wchar_t *ClockSettingsPath();
void SetClockSettingsPath(const wchar_t *path);
// A whole copy of it (kPathChars characters), even while showClock replaces it.
void CopyClockSettingsPath(wchar_t *out);

// From now on the accessors answer from this sibling's record.
void AdoptMatchCore(const MatchCoreRecord *record);
