/*
 * Turns a slot's recorded recharge into milliseconds left, then into whole seconds and their text.
 * SecondsToShow is the gate: it turns away a slot that may show nothing, then runs RemainingMs,
 * SecondsFromMs and HoldSeconds in that order. At each of these stages 0 means no number. The only
 * state kept between calls is the slot's heldSeconds.
 */
#include "recharge/number_estimate.h"

#include "startup/format_bounded.h"

double RemainingMs(const ButtonSlot &slot, const MatchNow &now)
{
    double ms;
    if (slot.exact) {
        // Unsigned subtraction stays right when the game clock wraps. The cast back to signed
        // makes an overdue recharge negative: 5000 ms left, looked at 6000 ms later, gives -1000,
        // which the return turns into 0.
        uint32_t elapsed = now.gameMs - slot.msLeftAt;
        ms = static_cast<int32_t>(static_cast<uint32_t>(slot.msLeft) - elapsed);
    } else {
        if (slot.lastTick == slot.startTick || !(slot.startShare < slot.lastShare))
            return 0.0;
        // A share of 0.2 at tick 100 and 0.4 at tick 200 gives 0.002 per tick, so the missing 0.6
        // takes 300 ticks from the last look.
        float rate = (slot.lastShare - slot.startShare) / static_cast<float>(slot.lastTick - slot.startTick);
        float ticksAtLast = (1.0f - slot.lastShare) / rate;
        float ticksNow = ticksAtLast - static_cast<float>(now.tick - slot.lastTick);
        ms = now.msPerTick * ticksNow;
    }
    return ms > 0.0 ? ms : 0.0;
}

int32_t MsFromTicks(float msPerTick, float ticks)
{
    float ms = msPerTick * ticks;
    if (!(ms > 0.0f))
        return 0;
    return ms > static_cast<float>(kLongestNumberMs) ? kTooLongMs : static_cast<int32_t>(ms);
}

int32_t SecondsFromMs(double ms)
{
    // Written as a negated comparison so that a NaN also gives 0.
    if (!(ms > 0.0) || ms > kLongestNumberMs)
        return 0;
    return static_cast<int32_t>((static_cast<int64_t>(ms) + 999) / 1000);
}

int32_t HoldSeconds(int32_t &heldSeconds, int32_t seconds)
{
    // The held number stays as it was here. With 7 held, 8 still shows 7, while 9 or 6 replaces
    // it.
    if (seconds == 0)
        return 0;
    // A second up is the estimate wavering at a whole second; any more is news.
    if (heldSeconds == 0 || seconds < heldSeconds || seconds > heldSeconds + 1)
        heldSeconds = seconds;
    return heldSeconds;
}

int32_t SecondsToShow(ButtonSlot &slot, const void *widget, const MatchNow &now, uint32_t nowMs, bool visible,
                      int32_t minSeconds)
{
    if (slot.widget != widget || !now.running || slot.ready != 0 || nowMs - slot.refreshMs > 100 || !visible)
        return 0;
    if (ShorterThanMinimum(static_cast<double>(slot.fullTicks) * now.msPerTick, minSeconds))
        return 0;
    return HoldSeconds(slot.heldSeconds, SecondsFromMs(RemainingMs(slot, now)));
}

void FormatSeconds(char *text, size_t size, int32_t seconds)
{
    if (seconds < 100)
        FormatBounded(text, size, "%d", static_cast<int>(seconds));
    else
        FormatBounded(text, size, "%d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
}

NumberPlacement PlacementForDigitSize(int32_t digitSize)
{
    // Size 16 is scale 1; size 26 gives 1.625 and places the clip at 51.825, 39.8.
    double scale = digitSize * 0.0625;
    return NumberPlacement{32 + 12.2 * scale, 32 + 4.8 * scale, scale};
}
