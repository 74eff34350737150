/*
 * Tracks, in fixed arrays of four per slot, the movies that hold a slot's number and those where
 * copying failed. No commands go to a movie from here; the functions only search and change the
 * entries they are given. A place carries the tick count and both pass counters of its last
 * update, and staleness is judged by how far these have moved on since. The differences are
 * unsigned, so they stay right when a counter wraps.
 */
#include "recharge/drawing/number_places.h"

int FindPlace(const ButtonSlot &slot, const void *movie)
{
    int found = -1;
    for (int i = 0; i < 4; ++i)
        if (slot.places[i].movie == movie)
            found = i;
    return found;
}

void CountUpdate(UpdatePasses &passes, int slot)
{
    // For updates of slots 2, 5, 2 the second 2 finds its bit set: count goes up and the new pass
    // starts with slot 2 alone. The slot must be below 32.
    uint32_t bit = 1u << slot;
    if (passes.slotsThisPass & bit) {
        ++passes.count;
        passes.slotsThisPass = 0;
    }
    passes.slotsThisPass |= bit;
}

int ClaimPlace(ButtonSlot &slot, void *movie, const void *widget, uint32_t nowMs, uint32_t pass, uint32_t round)
{
    // Stays 0 when all four places show a number. Call this only after FindPlace gave -1, or the
    // movie may get a second place.
    int at = 0;
    for (int i = 0; i < 4; ++i) {
        if (!slot.places[i].movie || slot.places[i].shown == 0) {
            at = i;
            break;
        }
    }
    // Nothing is known yet of the copies in this movie.
    slot.places[at] = NumberPlace{movie, 0, 0, nowMs, pass, round, 0, {}, widget};
    return at;
}

void ForgetMovedPlaces(ButtonSlot &slot, const void *widget, const void *movie)
{
    for (NumberPlace &place : slot.places)
        if (place.widget == widget && place.movie != movie)
            place = NumberPlace{};
}

bool SlotShowsNumber(const ButtonSlot &slot)
{
    for (const NumberPlace &place : slot.places)
        if (place.movie && place.shown != 0)
            return true;
    return false;
}

bool NumberIsStale(const NumberPlace &place, bool byTime, uint32_t nowMs, uint32_t pass, uint32_t round)
{
    if (byTime)
        return round - place.shownRound > 1 && nowMs - place.shownMs > 120;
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

namespace {

int FindFailure(const CopyFailure failures[kCopyFailures], const void *movie)
{
    for (int i = 0; i < kCopyFailures; ++i)
        if (failures[i].movie == movie)
            return i;
    return -1;
}

} // namespace

bool CopyMayBeTried(const CopyFailure failures[kCopyFailures], const void *movie, bool newRecharge, uint32_t nowMs)
{
    int at = FindFailure(failures, movie);
    return at < 0 || newRecharge || nowMs - failures[at].failedMs >= kCopyRetryMs;
}

bool NoteCopyFailure(CopyFailure failures[kCopyFailures], const void *movie, uint32_t nowMs)
{
    int at = FindFailure(failures, movie);
    if (at >= 0) {
        failures[at].failedMs = nowMs;
        return false;
    }
    at = 0;
    for (int i = 0; i < kCopyFailures; ++i) {
        if (!failures[i].movie) {
            at = i;
            break;
        }
        // Ages are compared, not times, so the order holds across a wrap: at nowMs 5 a failure
        // noted at 0xFFFFFFFB is 10 ms old, one noted at 2 only 3.
        if (nowMs - failures[i].failedMs > nowMs - failures[at].failedMs)
            at = i;
    }
    failures[at] = CopyFailure{movie, nowMs};
    return true;
}

void ForgetCopyFailure(CopyFailure failures[kCopyFailures], const void *movie)
{
    int at = FindFailure(failures, movie);
    if (at >= 0)
        failures[at].movie = nullptr;
}
