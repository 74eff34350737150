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

// A share this much below the last one belongs to another recharge; no more above it is
// no rise of the sweep (a share is exact to a few units of 6e-8).
constexpr float kFallBack = 1e-6f;
constexpr float kRise = 1e-6f;
// How far a look may lie off the line of its stretch: a third of a tick's rise, and the
// rounding of the shares.
constexpr double kOffLine = 0.3;
constexpr double kShareRounding = 1e-6;
// A stretch over this much of a full recharge measures its length to a few parts in a
// million, whatever was measured before.
constexpr float kSureSpan = 0.05f;

// Whether a length measured over `span` of the sweep replaces one measured over `keptSpan`
// (0 for none): a doubtful measure never replaces a good one.
bool NewMeasureWins(float keptSpan, float span)
{
    return span >= keptSpan || span >= kSureSpan;
}

void StartStretch(RechargeTrack &track, float u, uint32_t tick)
{
    track.firstShare = u;
    track.firstTick = tick;
    track.steps = 0;
    track.movedTick = tick;
}

// Whether a look rising close after the last one lies on the line of the stretch so far: a
// stand or a restart between the two would put it off the line.
bool OnTheLine(const RechargeTrack &track, float u, uint32_t tick)
{
    if (track.steps == 0)
        return true;
    double rate = (static_cast<double>(track.share) - track.firstShare) / (track.sampleTick - track.firstTick);
    double expected = track.firstShare + rate * (tick - track.firstTick);
    double off = u - expected;
    double allowed = kOffLine * rate + kShareRounding;
    return off <= allowed && off >= -allowed;
}

void Learn(TrackingTables &tables, RechargeTrack &track, float u, uint32_t tick)
{
    float span = u - track.firstShare;
    float length = static_cast<float>(tick - track.firstTick) / span;
    if (NewMeasureWins(track.lengthSpan, span)) {
        track.ticksPerShare = length;
        track.lengthSpan = span;
    }
    RememberLength(tables, track.ability, length, span);
}

// A look at the drawn share u at tick; true when it begins another recharge.
bool Look(TrackingTables &tables, RechargeTrack &track, float u, uint32_t tick)
{
    bool known = track.share > 0.0f;
    if (known && tick == track.sampleTick && !(u < track.share - kFallBack))
        return false;  // the same tick seen again
    bool another = !known || u < track.share - kFallBack;
    if (another || tick - track.sampleTick > kCloseLookTicks) {
        StartStretch(track, u, tick);
    } else if (!(u > track.share + kRise)) {
        track.steps = -1;  // it stood: what comes after is a stretch of its own
    } else if (track.steps < 0) {
        StartStretch(track, u, tick);
    } else if (!OnTheLine(track, u, tick)) {
        // Something happened before this step or in it: the step alone begins the next stretch.
        StartStretch(track, track.share, track.sampleTick);
        track.steps = 1;
        track.movedTick = tick;
    } else {
        ++track.steps;
        track.movedTick = tick;
        if (track.steps >= 2)
            Learn(tables, track, u, tick);
    }
    track.share = u;
    track.sampleTick = tick;
    return another;
}

Decision NoNumber(ButtonSlot &slot, uint32_t key, float ticksLeft, const char *status, char letter)
{
    slot.ready = 1;
    slot.exact = 0;
    slot.key = key;
    slot.heldSeconds = 0;  // a number after this one is not held down by it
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
    out.ended = reasons.count >= 0 && !out.recharging;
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

void RememberLength(TrackingTables &tables, uint32_t ability, float ticksPerShare, float span)
{
    for (int32_t i = 0; i < tables.rememberedCount; ++i) {
        RememberedDuration &kept = tables.remembered[i];
        if (kept.ability != ability)
            continue;
        if (NewMeasureWins(kept.lengthSpan, span))
            kept = RememberedDuration{ability, ticksPerShare, span};
        return;
    }
    int32_t at = tables.rememberedCount < kRememberedCount ? tables.rememberedCount++ : ability % kRememberedCount;
    tables.remembered[at] = RememberedDuration{ability, ticksPerShare, span};
}

Decision DecideButton(TrackingTables &tables, ButtonSlot &slot, const ButtonUpdate &update)
{
    const UpdateReasons &reasons = update.reasons;
    bool drawn = ShareInRange(reasons.gameShare);
    RechargeTrack *leastUsed;
    RechargeTrack *track = FindOrClaim(tables, update.key, &leastUsed);
    if (track) {
        track->usedMs = update.freshMs;
        if (drawn) {
            // Another recharge: the number held from the one before must not smooth it.
            if (Look(tables, *track, reasons.gameShare, update.tick))
                slot.heldSeconds = 0;
        } else if (reasons.ended || (update.slot < kAbilitySlots && reasons.readyHint)) {
            track->share = 0.0f;  // nothing recharges: no look to count on from
        }
    } else if (!drawn) {
        return NoNumber(slot, update.key, 0.0f, "none", 'n');
    } else {
        track = leastUsed;
        *track = RechargeTrack{};
        track->key = update.key;
        track->ability = update.ability;
        track->usedMs = update.freshMs;
        Look(tables, *track, reasons.gameShare, update.tick);
        slot.heldSeconds = 0;
    }

    if (!(track->share > 0.0f))
        return NoNumber(slot, update.key, 0.0f, "none", 'n');
    if (reasons.locked)
        return NoNumber(slot, update.key, 0.0f, "locked (reason 3): none", 'l');
    float length = KnownLength(tables, *track);
    if (!(length > 0.0f))
        return NoNumber(slot, update.key, 0.0f, "length not yet known: none", 'k');
    if (ShorterThanMinimum(static_cast<double>(length) * update.msPerTick, update.minSeconds))
        return NoNumber(slot, update.key, 0.0f, "shorter than MinSeconds: none", 'm');
    // A drawn sweep may stand a while; without it, only a look at a moving sweep is counted on.
    bool standing = drawn ? track->sampleTick - track->movedTick > kStandTicks : track->sampleTick != track->movedTick;
    if (standing)
        return NoNumber(slot, update.key, 0.0f, "share not moving: none", 's');
    if (update.slot < kAbilitySlots && update.enabled)
        return NoNumber(slot, update.key, 0.0f, "none", 'n');
    float ticksLeft = drawn ? length * (1.0f - reasons.gameShare)
                            : length * (1.0f - track->share) - static_cast<float>(update.tick - track->sampleTick);
    if (!(ticksLeft > 0.5f))
        return NoNumber(slot, update.key, ticksLeft, "none", 'n');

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
    decision.sweepPush = update.drawing && decision.sweep > 0.0f && !reasons.readyHint && !update.enabled &&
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
        slot.fullTicks = slot.lastTicksLeft = 0;
    }
    std::memset(&tables, 0, sizeof tables);
    return stillShown;
}
