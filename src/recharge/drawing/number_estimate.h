#pragma once
#include <cstddef>
#include <cstdint>

#include "recharge/buttons/button_slots.h"
#include "recharge/buttons/remaining_time.h"

// From a slot's recorded recharge to the time on its button: whole seconds, and in the last
// TenthsSeconds seconds tenths of a second.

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

// The time a button shows. The whole milliseconds decide both parts, so that a text with tenths
// and one without round the same time up alike.
struct ShownTime {
    int32_t seconds;  // whole seconds, rounded up; 0 = none
    int32_t tenths;   // the time in tenths of a second, rounded up, where the text shows them; else 0
};
// How far off a remaining time may be for tenths: rounded up to the next tenth, it then stays
// within two tenths of the true ones.
constexpr int32_t kTenthsUnsureMs = 100;

// The time for these milliseconds: with tenths at or under tenthsSeconds seconds (0: never).
ShownTime TimeFromMs(double ms, int32_t tenthsSeconds);
// The time to show for the slot's widget (seconds 0 = none), smoothed by the held number: a
// displayed number never goes up by one of the units it shows (a second, or a tenth where
// either it or the number before shows tenths); whole seconds from a time not known to tenths.
// None for a global recharge whose length, as first seen, is shorter than minSeconds. Updates
// the held number. Runs under the lock.
ShownTime TimeToShow(ButtonSlot &slot, const void *widget, const MatchNow &now, uint32_t nowMs, bool visible,
                     int32_t minSeconds, int32_t tenthsSeconds);
ShownTime HoldTime(int32_t &heldSeconds, int32_t &heldTenths, ShownTime time);

// "59", "99", "1:40", "60:00".
void FormatSeconds(char *text, size_t size, int32_t seconds);
// The seconds as FormatSeconds writes them, or the tenths as "2.4", "0.1", "10.0".
void FormatTime(char *text, size_t size, ShownTime time);

// Where the copied count clip goes and how large, from the digit size.
struct NumberPlacement {
    double x, y, scale;
};
NumberPlacement PlacementForDigitSize(int32_t digitSize);
