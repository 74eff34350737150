#pragma once
#include <cstdint>

#include "recharge/buttons/button_slots.h"

// The places of a slot's number: one per HUD movie that holds a copy of its count clip.

// Passes of the HUD over one kind of button, whatever order it updates them in: a pass ends
// where a button comes again.
struct UpdatePasses {
    uint32_t count;
    uint32_t slotsThisPass;  // a bit per slot updated since the pass began
};
void CountUpdate(UpdatePasses &passes, int slot);

// The place of this movie (the last one if several), or -1.
int FindPlace(const ButtonSlot &slot, const void *movie);
// A place for a number due in a movie that has none: the first free or not showing, else
// place 0, whose number in its other movie is forgotten.
int ClaimPlace(ButtonSlot &slot, void *movie, const void *widget, uint32_t nowMs, uint32_t pass, uint32_t round);
// The widget draws in `movie` now: the places it drew in another movie are forgotten. That
// movie was replaced in the widget's form, and may be gone: nothing is sent to it ever again.
void ForgetMovedPlaces(ButtonSlot &slot, const void *widget, const void *movie);
bool SlotShowsNumber(const ButtonSlot &slot);
// Whether a shown number's button has stopped being updated: in a global button's update by
// the global buttons' passes and time (above 1 pass and 120 ms: a frame that hitches between
// the buttons hides nothing drawn in it), in an ability button's update by its passes and time
// (above 1 pass and 50 ms).
bool NumberIsStale(const NumberPlace &place, bool byTime, uint32_t nowMs, uint32_t pass, uint32_t round);
int CountShownNumbers(const ButtonSlot slots[kSlotCount]);

// A movie in which the copy of a slot's count clip failed. The copy is tried there again only
// for a new recharge on the slot or kCopyRetryMs later, so that a button without a count clip
// costs no commands and no line at every update.
struct CopyFailure {
    const void *movie;  // null = free
    uint32_t failedMs;  // tick count of the last failed try
};
constexpr int kCopyFailures = 4;  // per slot, as its places
constexpr uint32_t kCopyRetryMs = 5000;

bool CopyMayBeTried(const CopyFailure failures[kCopyFailures], const void *movie, bool newRecharge, uint32_t nowMs);
// Remembers a failed try; true for the first one in that movie (the one to log). When all
// are taken, the oldest is replaced.
bool NoteCopyFailure(CopyFailure failures[kCopyFailures], const void *movie, uint32_t nowMs);
// A copy made after all: a later failure in that movie is new again.
void ForgetCopyFailure(CopyFailure failures[kCopyFailures], const void *movie);
