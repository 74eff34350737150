/*
 * Tracks which HUD movies show a slot's number, a nonzero shown marking one on display, and judges
 * when such a number is too old.
 */
#include "recharge/number_places.h"

int FindPlace(const ButtonSlot &slot, const void *movie)
{
    int found = -1;
    for (int i = 0; i < 4; ++i)
        if (slot.places[i].movie == movie)
            found = i;
    return found;
}

int ClaimPlace(ButtonSlot &slot, void *movie, uint32_t nowMs, uint32_t pass)
{
    int at = 0;
    for (int i = 0; i < 4; ++i) {
        if (!slot.places[i].movie || slot.places[i].shown == 0) {
            at = i;
            break;
        }
    }
    slot.places[at] = NumberPlace{movie, 0, nowMs, pass};
    return at;
}

bool SlotShowsNumber(const ButtonSlot &slot)
{
    // The -1 that ForgetRecharges leaves in a place still counts as showing.
    for (const NumberPlace &place : slot.places)
        if (place.movie && place.shown != 0)
            return true;
    return false;
}

bool NumberIsStale(const NumberPlace &place, bool byTime, uint32_t nowMs, uint32_t pass)
{
    // Unsigned subtraction survives the tick count's wrap: 20 after 0xFFFFFFF6 gives 30 ms.
    if (byTime)
        return nowMs - place.shownMs > 120;
    // Both limits must be passed: two passes in 40 ms are not stale, two in 60 ms are.
    return pass - place.shownPass > 1 && nowMs - place.shownMs > 50;
}

int CountShownNumbers(const ButtonSlot slots[kSlotCount])
{
    int count = 0;
    for (int i = 0; i < kSlotCount; ++i)
        for (const NumberPlace &place : slots[i].places)
            count += place.movie && place.shown != 0;
    return count;
}
