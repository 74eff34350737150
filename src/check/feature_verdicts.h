#pragma once
#include <cstddef>

#include "clock/clock_decision.h"

// What each feature of the add-on will do with an executable, in a player's words, decided
// from what quellin-check found at the places the add-on uses.

// What the check found, as the add-on will meet it in memory.
struct HostFindings {
    // The outcome each patch mechanism will have at its place: 1 as expected, 0 differs. A
    // place the add-on will not try (after an earlier one failed) is never read.
    int setProgress;
    bool globalTicksReadable;
    int globalButtonUpdate;
    int abilityButtonUpdate;
    int reasonsCall;
    int simulate;
    int simulatePre;
    int matchEnd;
    int gameOver;
    int endScript;
    int loadingScreen;
    int clockSlot[kClockHostCount];
    // What the add-on relies on without testing it: the host functions its hooks continue
    // into lie in code, the session pointer and the read-only data are in the image.
    bool reasonsFunction;
    bool globalUpdateFunction;
    bool abilityUpdateFunction;
    bool menuFrameFunction;
    bool minimapFrameFunction;
    bool sessionPointer;
    bool readOnlyData;
};

enum CheckedFeature {
    CHECKED_NUMBERS,
    CHECKED_GLOBAL_EXACT,
    CHECKED_NUMBERS_WITHOUT_SWEEP,
    CHECKED_MATCH_CORE,
    CHECKED_LOADING_SCREEN,
    CHECKED_CLOCK_MENU_BUTTON,
    CHECKED_CLOCK_TOP,
    CHECKED_CLOCK_MINIMAP,
    CHECKED_FEATURE_COUNT
};

enum class FeatureState { Works, WorksWithout, Off };

constexpr size_t kVerdictChars = 320;

struct FeatureVerdict {
    FeatureState state;
    char text[kVerdictChars];  // "works", "works without ..." or "off: ..."
};

const char *CheckedFeatureName(CheckedFeature feature);
void DecideFeatures(const HostFindings &findings, FeatureVerdict (&verdicts)[CHECKED_FEATURE_COUNT]);

// The closing line: nothing to do, or which features will be missing and whom to tell.
void ClosingLine(const FeatureVerdict (&verdicts)[CHECKED_FEATURE_COUNT], char *out, size_t size);
