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

// The length a number rests on: the pair's own, else the one remembered for its ability.
struct Measure {
    float length;  // ticks per share; 0 = none
    float spread;
};

Measure KnownMeasure(const TrackingTables &tables, const RechargeTrack &track)
{
    if (track.ticksPerShare > 0.0f)
        return Measure{track.ticksPerShare, track.lengthSpread};
    const RememberedDuration *remembered = RememberedFor(tables, track.ability);
    return remembered ? Measure{remembered->ticksPerShare, remembered->lengthSpread} : Measure{0.0f, 0.0f};
}

// A share this much below the last one belongs to another recharge; no more above it is
// no rise of the sweep.
constexpr float kFallBack = 1e-6f;
constexpr float kRise = 1e-6f;
// How far a drawn share may be from the exact elapsed part, as a part of the share: a few units
// of a float's last place, whatever arithmetic the game draws it with.
constexpr float kShareRounding = 4.8e-7f;
// How far apart in game time two looks one tick apart may be: nothing where the sweep steps
// per tick, up to a tick where it moves with the clock and a look's phase is not known.
constexpr float kSteppedBand = 0.0f;
constexpr float kMovingBand = 1.0f;
constexpr float kUnbounded = 3.0e38f;

bool Overlap(float length, float spread, float low, float high)
{
    return !(low > length + spread || high < length - spread);
}

void StartStretch(RechargeTrack &track, float u, uint32_t tick)
{
    track.steps = 0;
    track.anchors[0] = TickLooks{tick, u, u};
    track.anchorTicks = 1;
    track.recentTicks = 0;
    track.lowLength = 0.0f;
    track.highLength = kUnbounded;
    track.movedTick = tick;
}

// The lengths that a rise from (share, earlier) to (u, tick) allows, narrowed into low and high.
void Narrow(uint32_t earlier, float share, float u, uint32_t tick, float band, float &low, float &high)
{
    float rise = u - share;
    float rounding = (u + share) * kShareRounding;
    float ticks = static_cast<float>(tick - earlier);
    float least = (ticks - band) / (rise + rounding);
    float most = (ticks + band) / (rise - rounding);
    if (least > low)
        low = least;
    if (most < high)
        high = most;
}

// Keeps the look among the ticks that bound the stretch's length: the first ticks, then the
// latest, each with its lowest and highest share.
void Hold(RechargeTrack &track, float u, uint32_t tick)
{
    TickLooks *last = track.recentTicks ? &track.recent[(track.recentTicks - 1) % kRecentTicks]
                                        : &track.anchors[track.anchorTicks - 1];
    if (last->tick == tick)
        last->highest = u;
    else if (track.anchorTicks < kAnchorTicks)
        track.anchors[track.anchorTicks++] = TickLooks{tick, u, u};
    else
        track.recent[track.recentTicks++ % kRecentTicks] = TickLooks{tick, u, u};
}

// The lengths that the looks of one tick and a later look allow.
void NarrowByTick(const TickLooks &earlier, float u, uint32_t tick, float &low, float &high)
{
    Narrow(earlier.tick, earlier.lowest, u, tick, kMovingBand, low, high);
    if (earlier.highest != earlier.lowest)
        Narrow(earlier.tick, earlier.highest, u, tick, kMovingBand, low, high);
}

// What a rising look does to the stretch.
enum class Extension { OnTheLine, OffTheLine, AfterGap };

// Takes a rising look into the stretch when it lies on the stretch's line; off the line when no
// length allows it and the looks before. Where the sweep steps per tick, the line through the
// first look and each later one is exact; where it moves within a tick, every held look
// bounds it, and a look after a gap is not taken.
Extension Extend(RechargeTrack &track, float u, uint32_t tick, bool movesInTick)
{
    float low = track.lowLength, high = track.highLength;
    if (movesInTick) {
        if (tick - track.sampleTick > kMovingGapTicks)
            return Extension::AfterGap;
        for (int32_t i = 0; i < track.anchorTicks; ++i)
            NarrowByTick(track.anchors[i], u, tick, low, high);
        int32_t recent = track.recentTicks < kRecentTicks ? track.recentTicks : kRecentTicks;
        for (int32_t i = 0; i < recent; ++i)
            NarrowByTick(track.recent[i], u, tick, low, high);
    } else {
        // The first look and this one: the stretch's exact line so far allows no other.
        Narrow(track.anchors[0].tick, track.anchors[0].lowest, u, tick, kSteppedBand, low, high);
    }
    if (low > high)
        return Extension::OffTheLine;
    track.lowLength = low;
    track.highLength = high;
    if (movesInTick)
        Hold(track, u, tick);
    ++track.steps;
    track.movedTick = tick;
    return Extension::OnTheLine;
}

// What a stretch's measure does to a kept one. It replaces it when none is kept or the kept
// one is unsure, and when the two disagree (the recharge runs at another rate now, shown
// beyond the noise): the numbers then rest on another length. It refines it when it agrees
// and pins the length more closely. A measure that only wobbles within the kept one's spread
// never replaces a finer one.
enum class Replacement { Keep, Refine, Replace };

Replacement ReplacementOf(Measure stretch, Measure kept)
{
    if (!(kept.length > 0.0f) || !(kept.spread < kUnbounded) ||
        !Overlap(kept.length, kept.spread, stretch.length - stretch.spread, stretch.length + stretch.spread))
        return Replacement::Replace;
    return stretch.spread < kept.spread ? Replacement::Refine : Replacement::Keep;
}

// Two agreeing steps and a bounded length: the pair's measure takes the stretch's where this
// replaces or refines it, the ability's remembered one only where it refines it.
void Learn(TrackingTables &tables, RechargeTrack &track)
{
    // Every rise of the stretch bounds the length from above; only looks a tick and more
    // apart from below.
    if (track.steps < 2 || !(track.lowLength > 0.0f))
        return;
    Measure stretch{0.5f * (track.lowLength + track.highLength), 0.5f * (track.highLength - track.lowLength)};
    Replacement replacement = ReplacementOf(stretch, Measure{track.ticksPerShare, track.lengthSpread});
    if (replacement != Replacement::Keep) {
        track.newLength |= replacement == Replacement::Replace;
        track.ticksPerShare = stretch.length;
        track.lengthSpread = stretch.spread;
    }
    RememberLength(tables, track.ability, stretch.length, stretch.spread);
}

// The first rise within a tick: every length learned as if the sweep stepped per tick may be
// off by a tick's phase, so it is forgotten and each stretch starts again at its last look.
void SweepMovesInTick(TrackingTables &tables)
{
    tables.sweepMovesInTick = 1;
    tables.rememberedCount = 0;
    for (RechargeTrack &track : tables.tracks) {
        track.ticksPerShare = 0.0f;
        track.lengthSpread = 0.0f;
        if (track.steps >= 0)
            StartStretch(track, track.share, track.sampleTick);
    }
}

// A look at the drawn share u at tick; true when it begins another recharge.
bool Look(TrackingTables &tables, RechargeTrack &track, float u, uint32_t tick)
{
    bool known = track.share > 0.0f;
    bool another = !known || u < track.share - kFallBack;
    if (!another && tick == track.sampleTick) {
        // The same share again within a tick. Where the sweep moves within a tick, it stood
        // between the two frames, or they fell on one time: no look tells which, and a stand
        // of less than a tick would pass in the stretch for the phases of the looks after it.
        if (!(u > track.share + kRise)) {
            if (tables.sweepMovesInTick)
                track.steps = -1;
            return false;
        }
        if (!tables.sweepMovesInTick)
            SweepMovesInTick(tables);
    }
    if (another) {
        StartStretch(track, u, tick);
    } else if (!(u > track.share + kRise)) {
        // It stood, and what comes after is a stretch of its own; after a gap the same share
        // may as well be another recharge's, used again unseen.
        if (tick - track.sampleTick > kStandSeenTicks)
            StartStretch(track, u, tick);
        else
            track.steps = -1;
    } else if (track.steps < 0) {
        StartStretch(track, u, tick);
    } else {
        Extension extension = Extend(track, u, tick, tables.sweepMovesInTick != 0);
        if (extension == Extension::OnTheLine) {
            Learn(tables, track);
        } else if (extension == Extension::AfterGap) {
            StartStretch(track, u, tick);
        } else if (tables.sweepMovesInTick) {
            // Off the line: the course changed before this look. Within a tick's phase a change
            // shows only once the looks after it have mixed with those before into a length
            // that is neither: the pair's own, which that stretch may have given, is no longer
            // sure (and still the pair's, not another squad's) until the next stretch measures it.
            StartStretch(track, u, tick);
            track.lengthSpread = kUnbounded;
        } else {
            // Off the exact line of a sweep stepping per tick: the step to this look begins the
            // next stretch, and a step across the change shows at the next look; a length
            // measured before stays until two steps show another.
            StartStretch(track, track.share, track.sampleTick);
            Extend(track, u, tick, false);
        }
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

const RememberedDuration *RememberedFor(const TrackingTables &tables, uint32_t ability)
{
    for (int32_t i = 0; i < tables.rememberedCount; ++i)
        if (tables.remembered[i].ability == ability)
            return &tables.remembered[i];
    return nullptr;
}

void RememberLength(TrackingTables &tables, uint32_t ability, float ticksPerShare, float spread)
{
    for (int32_t i = 0; i < tables.rememberedCount; ++i) {
        RememberedDuration &kept = tables.remembered[i];
        if (kept.ability != ability)
            continue;
        if (ReplacementOf(Measure{ticksPerShare, spread}, Measure{kept.ticksPerShare, kept.lengthSpread}) ==
            Replacement::Refine)
            kept = RememberedDuration{ability, ticksPerShare, spread};
        return;
    }
    int32_t at = tables.rememberedCount < kRememberedCount ? tables.rememberedCount++ : ability % kRememberedCount;
    tables.remembered[at] = RememberedDuration{ability, ticksPerShare, spread};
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
    Measure measure = KnownMeasure(tables, *track);
    float length = measure.length;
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
    float share = drawn ? reasons.gameShare : track->share;
    // Counted on from a look whose place within its tick is not known: a tick more either way.
    float unsureTicks = (1.0f - share) * measure.spread + (!drawn && tables.sweepMovesInTick ? 1.0f : 0.0f);
    if (unsureTicks * update.msPerTick > kUnsureMs)
        return NoNumber(slot, update.key, 0.0f, "length not yet sure: none", 'u');
    float counted = drawn ? 0.0f : static_cast<float>(update.tick - track->sampleTick);
    float ticksLeft = length * (1.0f - share) - counted;
    if (!(ticksLeft > 0.5f))
        return NoNumber(slot, update.key, ticksLeft, "none", 'n');

    // A number counted on from an old look gives way at once to the sweep drawn again, and one
    // from another length (another squad's, the rate before) to the pair's own: a rise then is
    // no wavering of the estimate.
    if (slot.widget != update.widget || slot.key != update.key || (drawn && track->countedOn) || track->newLength)
        slot.heldSeconds = 0;
    track->countedOn = !drawn;
    track->newLength = 0;
    slot.widget = update.widget;
    slot.ready = 0;
    slot.key = update.key;
    slot.exact = 1;
    slot.refreshMs = update.nowMs;
    slot.msLeft = MsFromTicks(update.msPerTick, ticksLeft);
    slot.msLeftAt = update.gameMs;
    slot.msUnsure = static_cast<int32_t>(unsureTicks * update.msPerTick);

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
        slot.msUnsure = 0;
    }
    std::memset(&tables, 0, sizeof tables);
    return stillShown;
}
