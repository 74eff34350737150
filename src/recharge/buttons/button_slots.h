#pragma once
#include <cstdint>

// The 24 button places that can carry a number: 0-15 the ability buttons, 16-23 the
// global ability buttons. The tracking and the drawing meet in these records.

// What is known of one copy of a button's count clip in one movie (number_copies.h).
struct CopyState {
    int32_t made;       // 1: the copy is there (made or found in this movie)
    int32_t digitSize;  // the digit size it is placed and scaled for; 0 = not known
    uint32_t color;     // the colour its text was given (kKeptColor: none, kUnknownColor)
};
constexpr int kNumberCopies = 3;

constexpr int kNumberPlaces = 4;  // per slot: the HUD movies its number may be in

struct NumberPlace {
    void *movie;        // the HUD movie holding this slot's number clip; null = free
    int32_t shown;      // seconds shown now; 0 none; -1 left over from the match before
    int32_t shownTenths; // the tenths shown with them where the text shows tenths, else 0
    uint32_t shownMs;   // tick count when drawn or refreshed
    uint32_t shownPass; // passes over the ability buttons when drawn or refreshed
    uint32_t shownRound; // passes over the global buttons when drawn or refreshed
    int32_t copy;       // the copy the shown number is in (a NumberCopy)
    CopyState copies[kNumberCopies];
    const void *widget; // the widget that drew the number there last
};

struct ButtonSlot {
    void *widget;
    float lastShare;
    float startShare;
    uint32_t lastTick;
    uint32_t startTick;
    uint32_t refreshMs;
    int32_t heldSeconds;
    int32_t heldTenths;  // the held number's tenths where it shows them; 0 = whole seconds
    int32_t ready;
    int32_t exact;
    int32_t msLeft;
    uint32_t msLeftAt;
    int32_t msUnsure;       // how far msLeft may be off, either way, from a length not pinned exactly
    NumberPlace places[kNumberPlaces];
    uint32_t key;
    int32_t fullTicks;      // a global button's ticks left when its recharge was first seen; 0 = none
    int32_t lastTicksLeft;  // the ticks left the game gave at its last update
};

constexpr int kSlotCount = 24;
constexpr int kAbilitySlots = 16;

// The slot a widget's identification path names, or -1.
int IdentifyButtonSlot(const char *path);

// Whether a share recorded for `widget` at `tick` and wall time `nowMs` starts a new
// recharge on the slot rather than continuing the one it follows.
bool ShareStartsRecharge(const ButtonSlot &slot, const void *widget, float share, uint32_t tick, uint32_t nowMs);
// Records a share in range (0 < share < 0.999) into the slot's tracking fields; ticks in
// which the share stood still move the start forward.
void RecordShareInSlot(ButtonSlot &slot, void *widget, float share, uint32_t tick, uint32_t nowMs);
// A share of a button whose ability is usable: no recharge to follow.
bool ShareMeansReady(float share);
// The game's exact ticks left of a global button's recharge at gameMs: the remaining time,
// and the ticks left when the recharge was first seen (a rise of the ticks left is another
// recharge). None left: nothing exact, no recharge seen.
void RecordGlobalTicks(ButtonSlot &slot, int32_t ticksLeft, float msPerTick, uint32_t gameMs);
