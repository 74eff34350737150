#include "recharge/recharge_tracking.h"

#include <cstring>

#include "recharge/number_estimate.h"

namespace {

constexpr uint32_t kFnvPrime = 0x01000193;

RechargeTrack *FindOrClaim(TrackingTables &tables, uint32_t key, RechargeTrack **leastUsed)
{
    *leastUsed = &tables.tracks[0];
    for (RechargeTrack &track : tables.tracks) {
        if (track.key == key)
            return &track;
        if (track.usedMs < (*leastUsed)->usedMs)
            *leastUsed = &track;
    }
    return nullptr;
}

float KnownLength(const TrackingTables &tables, const RechargeTrack &track)
{
    return track.ticksPerShare > 0.0f ? track.ticksPerShare : RememberedLength(tables, track.ability);
}

constexpr float kMoved = 0.0001f;  // a smaller rise is no movement of the sweep
constexpr float kOffCourse = 0.03f;  // how far a share may lie from the known length's course
// How long a sweep may be seen standing before it counts as stood still: the ticks the known
// length takes to rise by kMoved, and two more; without a length, four (a recharge of an
// hour rises by kMoved in 3.6 ticks).
constexpr float kStandSlack = 2.0f;
constexpr float kStandWithoutLength = 4.0f;

void StartStretch(RechargeTrack &track, float u, uint32_t tick)
{
    track.firstShare = u;
    track.movedShare = u;
    track.movedTick = tick;
    track.firstTick = tick ? tick : 1;
}

// Whether the sweep, moving again, had been seen standing still since it last moved (its
// previous sample at the same share, longer after the move than its pace explains).
bool StoodStill(const RechargeTrack &track, float length)
{
    float pace = length > 0.0f ? kMoved * length + kStandSlack : kStandWithoutLength;
    return static_cast<float>(track.sampleTick - track.movedTick) > pace;
}

// Accepts u at tick; true when a new recharge starts. The length is learned only in an
// update in which the sweep moved, over a stretch without a stand seen in it: after a stand
// the stretch starts afresh where the sweep moves again.
bool UpdateTrack(TrackingTables &tables, RechargeTrack &track, uint32_t ability, float u, uint32_t tick)
{
    float length = KnownLength(tables, track);
    // Where the known length puts the sweep now: a share well ahead of it or well behind it
    // belongs to another recharge (one that started again while the button was not shown).
    bool offCourse = false;
    if (length > 0.0f && track.sampleTick < tick) {
        float expected = track.share + static_cast<float>(tick - track.sampleTick) / length;
        offCourse = u > expected + kOffCourse || u < expected - kOffCourse;
    }
    bool restart = track.firstTick == 0 || !(track.share > 0.0f) || u < track.share - 0.002f || offCourse;
    if (restart) {
        StartStretch(track, u, tick);
    } else if (u > track.movedShare + kMoved) {
        if (StoodStill(track, length)) {
            StartStretch(track, u, tick);
        } else {
            track.movedShare = u;
            track.movedTick = tick;
            if (track.firstTick < tick) {
                track.ticksPerShare = static_cast<float>(tick - track.firstTick) / (u - track.firstShare);
                RememberLength(tables, ability, track.ticksPerShare);
            }
        }
    }
    track.seen = 1;
    track.share = u;
    track.sampleTick = tick;
    return restart;
}

Decision NoNumber(ButtonSlot &slot, uint32_t key, float ticksLeft, const char *status, char letter)
{
    slot.ready = 1;
    slot.exact = 0;
    slot.key = key;
    return Decision{false, false, ticksLeft, -1.0f, status, letter};
}

} // namespace

uint32_t TrackingKey(uint32_t ability, uint32_t ownerKind, uint32_t owner)
{
    return ((((ability * 0x9E3779B1u) ^ ownerKind) * kFnvPrime) ^ owner) * kFnvPrime | 1u;
}

uint32_t OwnerOfKind(uint32_t ownerKind, const uint32_t owners[3])
{
    return ownerKind <= 2 ? owners[ownerKind] : 0;
}

bool ShareInRange(float share)
{
    return share > 0.0f && share < 0.999f;
}

UpdateReasons ReadUpdateReasons(const ReasonList &reasons, const UpdateWatch &watch)
{
    UpdateReasons out{};
    if (reasons.count < 0) {
        out.readyHint = watch.calls == 0;
        out.recharging = watch.maxShare > 0.0f;
    } else if (reasons.count == 0) {
        out.readyHint = true;
    } else {
        int32_t count = reasons.count < 16 ? reasons.count : 16;
        for (int32_t i = 0; i < count; ++i) {
            out.recharging |= reasons.codes[i] == 0xD || reasons.codes[i] == 0xE;
            out.locked |= reasons.codes[i] == 3;
        }
    }
    out.gameShare = out.recharging && watch.maxShare > 0.0f ? watch.maxShare : -1.0f;
    return out;
}

float RememberedLength(const TrackingTables &tables, uint32_t ability)
{
    for (int32_t i = 0; i < tables.rememberedCount; ++i)
        if (tables.remembered[i].ability == ability)
            return tables.remembered[i].ticksPerShare;
    return 0.0f;
}

void RememberLength(TrackingTables &tables, uint32_t ability, float ticksPerShare)
{
    for (int32_t i = 0; i < tables.rememberedCount; ++i) {
        if (tables.remembered[i].ability == ability) {
            tables.remembered[i].ticksPerShare = ticksPerShare;
            return;
        }
    }
    int32_t at = tables.rememberedCount < kRememberedCount ? tables.rememberedCount++ : ability % kRememberedCount;
    tables.remembered[at] = RememberedDuration{ability, ticksPerShare};
}

Decision DecideButton(TrackingTables &tables, ButtonSlot &slot, const ButtonUpdate &update)
{
    const UpdateReasons &reasons = update.reasons;
    bool inRange = ShareInRange(reasons.gameShare);
    RechargeTrack *leastUsed;
    RechargeTrack *track = FindOrClaim(tables, update.key, &leastUsed);
    if (track) {
        track->usedMs = update.freshMs;
        if (inRange) {
            // A new recharge: the number held from the one before must not smooth it.
            if (UpdateTrack(tables, *track, update.ability, reasons.gameShare, update.tick))
                slot.heldSeconds = 0;
        } else if (update.slot < kAbilitySlots && reasons.readyHint) {
            track->share = 0.0f;
        }
    } else if (!inRange) {
        return NoNumber(slot, update.key, 0.0f, "none", 'n');
    } else {
        track = leastUsed;
        *track = RechargeTrack{};
        track->key = update.key;
        track->ability = update.ability;
        track->usedMs = update.freshMs;
        UpdateTrack(tables, *track, update.ability, reasons.gameShare, update.tick);
        slot.heldSeconds = 0;
    }

    bool hasShare = track->share > 0.0f;
    bool moving = track->seen != 0 && track->sampleTick - track->movedTick <= 15;
    const char *noneStatus = !hasShare || moving ? "none" : "share not moving: none";
    char noneLetter = !hasShare || moving ? 'n' : 's';

    if (reasons.locked)
        return hasShare ? NoNumber(slot, update.key, 0.0f, "locked (reason 3): none", 'l')
                        : NoNumber(slot, update.key, 0.0f, "none", 'n');
    float length = KnownLength(tables, *track);
    if (!(length > 0.0f) || !hasShare || !moving)
        return NoNumber(slot, update.key, 0.0f, noneStatus, noneLetter);
    if (update.slot < kAbilitySlots && update.enabled)
        return NoNumber(slot, update.key, 0.0f, noneStatus, noneLetter);
    float ticksLeft = length * (1.0f - track->share) - static_cast<float>(update.tick - track->sampleTick);
    if (!(ticksLeft > 0.5f))
        return NoNumber(slot, update.key, ticksLeft, noneStatus, noneLetter);

    if (slot.widget != update.widget || slot.key != update.key)
        slot.heldSeconds = 0;
    slot.widget = update.widget;
    slot.ready = 0;
    slot.key = update.key;
    slot.exact = 1;
    slot.refreshMs = update.nowMs;
    slot.msLeft = MsFromTicks(update.msPerTick, ticksLeft);
    slot.msLeftAt = update.gameMs;

    Decision decision{true, false, ticksLeft, 1.0f - ticksLeft / length, nullptr, 'n'};
    float drift = decision.sweep - update.lastCallShare;
    decision.sweepPush = decision.sweep > 0.0f && !reasons.readyHint && !update.enabled &&
                         (drift > 0.002f || drift < -0.002f);
    if (decision.sweepPush) {
        decision.status = "sweep pushed";
        decision.letter = 's';
    } else {
        decision.status = reasons.recharging ? "number" : "number (remembered)";
    }
    return decision;
}

bool NewMatchBegun(int32_t tick, int32_t lastSeenTick)
{
    return static_cast<int64_t>(tick) + 10 < lastSeenTick;
}

int ForgetRecharges(ButtonSlot slots[kSlotCount], TrackingTables &tables)
{
    int stillShown = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        ButtonSlot &slot = slots[i];
        for (NumberPlace &place : slot.places) {
            if (place.movie && place.shown != 0) {
                place.shown = -1;
                ++stillShown;
            } else {
                place.movie = nullptr;
            }
        }
        slot.widget = nullptr;
        slot.lastShare = slot.startShare = 0.0f;
        slot.lastTick = slot.startTick = slot.refreshMs = 0;
        slot.heldSeconds = 0;
        slot.ready = 1;
        slot.exact = 0;
        slot.key = 0;
    }
    std::memset(&tables, 0, sizeof tables);
    return stillShown;
}
