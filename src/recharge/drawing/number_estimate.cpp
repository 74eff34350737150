#include "recharge/drawing/number_estimate.h"

#include "startup/format_bounded.h"

double RemainingMs(const ButtonSlot &slot, const MatchNow &now)
{
    double ms;
    if (slot.exact) {
        uint32_t elapsed = now.gameMs - slot.msLeftAt;
        ms = static_cast<int32_t>(static_cast<uint32_t>(slot.msLeft) - elapsed);
    } else {
        if (slot.lastTick == slot.startTick || !(slot.startShare < slot.lastShare))
            return 0.0;
        float rate = (slot.lastShare - slot.startShare) / static_cast<float>(slot.lastTick - slot.startTick);
        float ticksAtLast = (1.0f - slot.lastShare) / rate;
        float ticksNow = ticksAtLast - static_cast<float>(now.tick - slot.lastTick);
        ms = now.msPerTick * ticksNow;
    }
    return ms > 0.0 ? ms : 0.0;
}

int32_t SecondsFromMs(double ms)
{
    if (!(ms > 0.0) || ms > kLongestNumberMs)
        return 0;
    return static_cast<int32_t>((static_cast<int64_t>(ms) + 999) / 1000);
}

ShownTime TimeFromMs(double ms, int32_t tenthsSeconds)
{
    int32_t seconds = SecondsFromMs(ms);
    if (seconds == 0)
        return ShownTime{0, 0};
    int32_t tenths = static_cast<int32_t>((static_cast<int64_t>(ms) + 99) / 100);
    return ShownTime{seconds, tenths <= tenthsSeconds * 10 ? tenths : 0};
}

namespace {

// The lowest time in tenths a shown time stands for: a whole second n stands for the tenths
// above n - 1 up to n.
int32_t LowestTenths(ShownTime time)
{
    return time.tenths != 0 ? time.tenths : time.seconds * 10 - 9;
}

// A unit up is the estimate wavering at the edge of a unit; any more is news.
bool HeldOver(ShownTime held, ShownTime time)
{
    int32_t rise = held.tenths == 0 && time.tenths == 0 ? time.seconds - held.seconds
                                                         : LowestTenths(time) - LowestTenths(held);
    return rise == 0 || rise == 1;
}

} // namespace

ShownTime HoldTime(int32_t &heldSeconds, int32_t &heldTenths, ShownTime time)
{
    if (time.seconds == 0)
        return time;
    if (heldSeconds == 0 || !HeldOver(ShownTime{heldSeconds, heldTenths}, time)) {
        heldSeconds = time.seconds;
        heldTenths = time.tenths;
    }
    return ShownTime{heldSeconds, heldTenths};
}

ShownTime TimeToShow(ButtonSlot &slot, const void *widget, const MatchNow &now, uint32_t nowMs, bool visible,
                     int32_t minSeconds, int32_t tenthsSeconds)
{
    if (slot.widget != widget || !now.running || slot.ready != 0 || nowMs - slot.refreshMs > 100 || !visible)
        return ShownTime{0, 0};
    if (ShorterThanMinimum(static_cast<double>(slot.fullTicks) * now.msPerTick, minSeconds))
        return ShownTime{0, 0};
    // Tenths only from a time known to them: a length bounded more loosely than that (a sweep
    // that moves within a tick, seen for a short while) shows whole seconds.
    int32_t tenths = slot.exact && slot.msUnsure > kTenthsUnsureMs ? 0 : tenthsSeconds;
    return HoldTime(slot.heldSeconds, slot.heldTenths, TimeFromMs(RemainingMs(slot, now), tenths));
}

void FormatSeconds(char *text, size_t size, int32_t seconds)
{
    if (seconds < 100)
        FormatBounded(text, size, "%d", static_cast<int>(seconds));
    else
        FormatBounded(text, size, "%d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
}

void FormatTime(char *text, size_t size, ShownTime time)
{
    if (time.tenths == 0)
        FormatSeconds(text, size, time.seconds);
    else
        FormatBounded(text, size, "%d.%d", static_cast<int>(time.tenths / 10), static_cast<int>(time.tenths % 10));
}

NumberPlacement PlacementForDigitSize(int32_t digitSize)
{
    double scale = digitSize * 0.0625;
    return NumberPlacement{32 + 12.2 * scale, 32 + 4.8 * scale, scale};
}
