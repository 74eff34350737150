#pragma once
#include <cstddef>
#include <cstdint>

// The lines a feature writes once it has tried its host places, one function per feature,
// given the outcome of the patch mechanism (1 done, 0 differs or unreadable, -1 held what
// was expected but could not be changed). The add-on writes them to its logs, quellin-check
// prints them for an executable on disk, so the two always say the same. Each formats into
// `out` and returns false when the feature writes no line for that outcome.

constexpr size_t kFeatureLineChars = 320;

// Quellin.log: the recharge numbers.
void SetProgressLine(char *out, size_t size, int outcome);
void GlobalButtonUpdateLine(char *out, size_t size, bool hooked);
bool AbilityButtonUpdateLine(char *out, size_t size, int outcome);
bool ReasonsCallLine(char *out, size_t size, int outcome);

// MatchState.log: the match core's simulation hooks.
void SimulateImportMissingLine(char *out, size_t size);
void MatchEndHooksLine(char *out, size_t size, int gameOver, int endScript);
bool LoadingScreenLine(char *out, size_t size, int outcome);
void SimHooksInstalledLine(char *out, size_t size, int matchStart, int matchEnd);

// MatchState.log: the clock's three places, in the order they are hooked. `chained`: the
// slot held another add-on's hook; `value`: what the slot held (0 when unreadable).
enum ClockPlace { CLOCK_PLACE_MENU_BUTTON, CLOCK_PLACE_VICTORY_PANEL, CLOCK_PLACE_MINIMAP, CLOCK_PLACE_COUNT };
void ClockPlaceLine(char *out, size_t size, ClockPlace place, int outcome, bool chained, uint32_t value);
