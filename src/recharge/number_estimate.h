#pragma once
#include <cstddef>
#include <cstdint>

#include "recharge/button_slots.h"

// From a slot's recorded recharge to the time on its button: whole seconds, and in the last
// TenthsSeconds seconds tenths of a second.

struct MatchNow {
    bool running;
    uint32_t gameMs;
    uint32_t tick;
    float msPerTick;
};

// The longest remaining time a number is shown for; anything longer shows none.
constexpr int32_t kLongestNumberMs = 3600000;
// What a remaining time longer than that is stored as: twice the longest, so that it still
// shows none after any wait until the next refresh.
constexpr int32_t kTooLongMs = 2 * kLongestNumberMs;

// Milliseconds for ticks left at msPerTick, cut toward zero and bounded before the
// conversion: above the longest number kTooLongMs, below zero (or not a number) 0. Inline:
// every decision with a number converts.
inline int32_t MsFromTicks(float msPerTick, float ticks)
{
    float ms = msPerTick * ticks;
    if (!(ms > 0.0f))
        return 0;
    return ms > static_cast<float>(kLongestNumberMs) ? kTooLongMs : static_cast<int32_t>(ms);
}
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

// Whether a recharge of this full length (0 = not known) is shorter than minSeconds (0 =
// none is): strictly, 9.9 s is shorter than 10 and 10.0 s is not, with a millisecond's slack
// for a length measured from the shares. Inline: every decision asks.
inline bool ShorterThanMinimum(double fullMs, int32_t minSeconds)
{
    constexpr double kSlackMs = 1.0;
    return minSeconds > 0 && fullMs > 0.0 && fullMs < minSeconds * 1000.0 - kSlackMs;
}

// "59", "99", "1:40", "60:00".
void FormatSeconds(char *text, size_t size, int32_t seconds);
// The seconds as FormatSeconds writes them, or the tenths as "2.4", "0.1", "10.0".
void FormatTime(char *text, size_t size, ShownTime time);

// Where the copied count clip goes and how large, from the digit size.
struct NumberPlacement {
    double x, y, scale;
};
NumberPlacement PlacementForDigitSize(int32_t digitSize);
