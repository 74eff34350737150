#pragma once
#include <cstddef>
#include <cstdint>

#include "recharge/button_slots.h"

// From a slot's recorded recharge to the whole seconds on its button.

struct MatchNow {
    bool running;
    uint32_t gameMs;
    uint32_t tick;
    float msPerTick;
};

// The milliseconds left now: exact from msLeft, else estimated from the shares; 0 when
// they cannot be worked out. Negative values count as 0.
double RemainingMs(const ButtonSlot &slot, const MatchNow &now);
// Whole seconds, rounded up; 0 outside 1..3600.
int32_t SecondsFromMs(double ms);
// The number to show for the slot's widget (0 = none), smoothed by the held number: a
// displayed number never goes up by 1 or 2. Updates heldSeconds. Runs under the lock.
int32_t SecondsToShow(ButtonSlot &slot, const void *widget, const MatchNow &now, uint32_t nowMs, bool visible);
int32_t HoldSeconds(int32_t &heldSeconds, int32_t seconds);

// "59", "99", "1:40", "60:00".
void FormatSeconds(char *text, size_t size, int32_t seconds);

// Where the copied count clip goes and how large, from the digit size.
struct NumberPlacement {
    double x, y, scale;
};
NumberPlacement PlacementForDigitSize(int32_t digitSize);
