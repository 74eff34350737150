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

void UpdateTrack(TrackingTables &tables, RechargeTrack &track, uint32_t ability, float u, uint32_t tick)
{
    float length = KnownLength(tables, track);
    bool restart = track.firstTick == 0 || !(track.share > 0.0f) || u < track.share - 0.002f ||
                   (length > 0.0f && track.sampleTick < tick &&
                    u > track.share + static_cast<float>(tick - track.sampleTick) / length + 0.03f);
    if (restart) {
        track.firstShare = u;
        track.movedShare = u;
        track.movedTick = tick;
        track.firstTick = tick ? tick : 1;
    } else if (u > track.movedShare + 0.0001f) {
        track.movedShare = u;
        track.movedTick = tick;
    }
    track.seen = 1;
    if (track.firstTick < tick && u > track.firstShare + 0.0001f) {
        track.ticksPerShare = static_cast<float>(tick - track.firstTick) / (u - track.firstShare);
        RememberLength(tables, ability, track.ticksPerShare);
    }
    track.share = u;
    track.sampleTick = tick;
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
        if (inRange)
            UpdateTrack(tables, *track, update.ability, reasons.gameShare, update.tick);
        else if (update.slot < kAbilitySlots && reasons.readyHint)
            track->share = 0.0f;
    } else if (!inRange) {
        return NoNumber(slot, update.key, 0.0f, "none", 'n');
    } else {
        track = leastUsed;
        *track = RechargeTrack{};
        track->key = update.key;
        track->ability = update.ability;
        track->usedMs = update.freshMs;
        UpdateTrack(tables, *track, update.ability, reasons.gameShare, update.tick);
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
