#pragma once
#include <cstdint>

#include "recharge/buttons/button_slots.h"

// The game may drop the clips made in its HUD movie while it keeps the movie object (a HUD
// rebuilt in place): a number would then stay blank until its recharge ends. While a copy shows
// a number, its existence is checked again at most once per kCopyCheckEveryMs; across all
// copies at most one check per kCopyCheckSpacingMs, so that the checks of numbers that appeared
// together fall in different frames and no frame pays for many.
constexpr uint32_t kCopyCheckEveryMs = 3000;
constexpr uint32_t kCopyCheckSpacingMs = 50;

// What the checks remember (a static of the drawing, zero at load).
struct CopyChecks {
    uint32_t thereMs[kSlotCount][kNumberPlaces];  // tick count when the place's copy was last found or made
    uint32_t lastCheckMs;                         // tick count of the last check of any copy
};

// The copy of a slot's place was found or made at `nowMs`, for a number that appears in it.
void CopyFoundThere(CopyChecks &checks, int slot, int place, uint32_t nowMs);
// Whether the copy that shows the place's number is to be checked now; a check due counts as
// made (the copy there from then on, found or made again).
bool CopyCheckDue(CopyChecks &checks, int slot, int place, uint32_t nowMs);
