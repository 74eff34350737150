#pragma once
#include <cstddef>
#include <cstdint>

// The lines a feature writes once it has tried its host places. The add-on writes them to
// its logs and quellin-check prints them for an executable on disk, so the two always say
// the same.

constexpr size_t kFeatureLineChars = 320;

// Features that report the outcome of one place's patch mechanism (1 done, 0 differs or
// unreadable, -1 held what was expected but could not be changed) with that place's address.
enum PlacedFeature {
    FEATURE_SET_PROGRESS,           // Quellin.log: the recharge numbers
    FEATURE_GLOBAL_BUTTON_UPDATE,   // Quellin.log: exact seconds on the global ability buttons
    FEATURE_REASONS_CALL,           // Quellin.log
    FEATURE_LOADING_SCREEN,         // MatchState.log: the loading screen ends a match
    PLACED_FEATURE_COUNT
};
// False when the feature writes no line for that outcome.
bool PlacedFeatureLine(char *out, size_t size, PlacedFeature feature, int outcome);
// Quellin.log: the ability button update, tried after the global one. Only the two updates draw
// numbers: without this one the 16 ability buttons get none, and the line says what the global
// buttons still get (`globalExact`: their own update hooked). False when no line is written.
bool AbilityButtonUpdateLine(char *out, size_t size, int outcome, bool globalExact);

// What the recharge installer does after each outcome; quellin-check follows the same decisions.
// Without the SetProgress hook no number can be formed: the feature is off, nothing else is tried.
bool RechargeNumbersPlaced(int setProgress);
// Exact seconds on the global buttons need the ticks query readable and their update hooked.
bool GlobalButtonsExact(bool ticksQueryReadable, int globalButtonUpdate);
// The reasons call is redirected only inside an ability button update found as expected.
bool ReasonsCallTried(int abilityButtonUpdate);

// MatchState.log: the match core's simulation hooks.
void SimulateImportMissingLine(char *out, size_t size);
void MatchEndHooksLine(char *out, size_t size, int gameOver, int endScript);
void SimHooksInstalledLine(char *out, size_t size, int matchStart, int matchEnd);
