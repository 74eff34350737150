/*
 * Maps a button's path to its slot number and keeps that slot's recharge record. Shares go through
 * RecordShareInSlot, which either restarts the record or continues it, while a global button's
 * exact ticks left go through RecordGlobalTicks.
 */
#include "recharge/buttons/button_slots.h"

#include <cstring>

#include "recharge/buttons/remaining_time.h"

namespace {

// The first digit is tested before the second is read, so a string that ends early is not overrun.
bool TwoDigits(const char *at, int *number)
{
    if (at[0] < '0' || at[0] > '9' || at[1] < '0' || at[1] > '9')
        return false;
    *number = (at[0] - '0') * 10 + (at[1] - '0');
    return true;
}

} // namespace

int IdentifyButtonSlot(const char *path)
{
    // ability_btn07 gives 7 and global_btn03 gives 16 + 3 = 19; ability_btn16 and global_btn08
    // give -1.
    const char *ability = std::strstr(path, "ability_btn");
    const char *global = std::strstr(path, "global_btn");
    int number;
    if (ability && TwoDigits(ability + 11, &number))
        return number < kAbilitySlots ? number : -1;
    if (global && TwoDigits(global + 10, &number))
        return number < kSlotCount - kAbilitySlots ? kAbilitySlots + number : -1;
    return -1;
}

bool ShareMeansReady(float share)
{
    // Negated, so that a share that is not a number counts as ready too.
    return !(share > 0.0f) || share >= 0.999f;
}

bool ShareStartsRecharge(const ButtonSlot &slot, const void *widget, float share, uint32_t tick, uint32_t nowMs)
{
    if (slot.widget != widget || nowMs - slot.refreshMs > 500)
        return true;
    if (share < slot.lastShare - 0.002f)
        return true;
    // A rise from 0.30 to 0.36 over 3 ticks starts a new recharge; the same rise within one tick,
    // or over 10, does not.
    return tick != slot.lastTick && share > slot.lastShare + 0.05f && tick - slot.lastTick <= 9;
}

void RecordShareInSlot(ButtonSlot &slot, void *widget, float share, uint32_t tick, uint32_t nowMs)
{
    if (ShareStartsRecharge(slot, widget, share, tick, nowMs)) {
        slot.widget = widget;
        slot.startTick = tick;
        slot.heldSeconds = 0;
        slot.startShare = share;
    } else if (!(share > slot.lastShare)) {
        // The share stood still: its start moves on by those ticks, which are no part of the
        // rate (unsigned, so the stretch from start to last stays as it was).
        slot.startTick += tick - slot.lastTick;
    }
    // Stored last, since the steps above compare with the values before.
    slot.lastTick = tick;
    slot.refreshMs = nowMs;
    slot.lastShare = share;
}

void RecordGlobalTicks(ButtonSlot &slot, int32_t ticksLeft, float msPerTick, uint32_t gameMs)
{
    if (ticksLeft <= 0) {
        slot.exact = 0;
        slot.fullTicks = 0;
        slot.lastTicksLeft = 0;
        return;
    }
    // Ticks left of 90, 80 and 100 in turn make fullTicks 90, 90 and 100.
    if (slot.fullTicks == 0 || ticksLeft > slot.lastTicksLeft)
        slot.fullTicks = ticksLeft;
    slot.lastTicksLeft = ticksLeft;
    slot.exact = 1;
    slot.msLeft = MsFromTicks(msPerTick, static_cast<float>(ticksLeft));
    slot.msLeftAt = gameMs;
    slot.msUnsure = 0;
}
