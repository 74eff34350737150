#pragma once
#include <cstdint>

// The remaining time a slot carries, in milliseconds, as the tracking stores it and the drawing
// reads it.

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
// Whether a recharge of this full length (0 = not known) is shorter than minSeconds (0 =
// none is): strictly, 9.9 s is shorter than 10 and 10.0 s is not, with a millisecond's slack
// for a length measured from the shares. Inline: every decision asks.
inline bool ShorterThanMinimum(double fullMs, int32_t minSeconds)
{
    constexpr double kSlackMs = 1.0;
    return minSeconds > 0 && fullMs > 0.0 && fullMs < minSeconds * 1000.0 - kSlackMs;
}
