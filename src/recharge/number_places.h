#pragma once
#include <cstdint>

#include "recharge/button_slots.h"

// The places of a slot's number: one per HUD movie that holds a copy of its count clip.

// The place of this movie (the last one if several), or -1.
int FindPlace(const ButtonSlot &slot, const void *movie);
// A place for a number due in a movie that has none: the first free or not showing, else
// place 0, whose number in its other movie is forgotten.
int ClaimPlace(ButtonSlot &slot, void *movie, uint32_t nowMs, uint32_t pass);
bool SlotShowsNumber(const ButtonSlot &slot);
// Whether a shown number's button has stopped being updated: by time for the global
// buttons (above 120 ms), by passes and time for the ability buttons (above 1 pass and 50 ms).
bool NumberIsStale(const NumberPlace &place, bool byTime, uint32_t nowMs, uint32_t pass);
int CountShownNumbers(const ButtonSlot slots[kSlotCount]);
