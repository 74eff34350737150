#include "recharge/tracking/recharge_tracking.h"

#include <cstring>

#include "recharge/buttons/remaining_time.h"

namespace {

constexpr uint32_t kFnvPrime = 0x01000193;
constexpr LengthRange kNoLength{0.0, 0.0};
constexpr LengthRange kEveryLength{0.0, kUnboundedLength};
constexpr double kTeachingPart = 0.03;
// Above the rounding of any two shares.
constexpr float kLeastRise = 1e-6f;
// Looks off the exact line of the looks before them, one after the other, over this many ticks
// at least, that tell a sweep drawn from the game's clock. A change of course (a stand, a
// rate) leaves two or three such looks, and one that a stretch this long could take in is rare:
// a stand of three ticks and more lies off its line within a tick's phase.
constexpr int32_t kOffLineLooks = 8;

// A range that pins a full recharge within what a number may be off by.
bool Sure(const LengthRange &range, float msPerTick)
{
    return Known(range) && range.high < kUnboundedLength && (range.high - range.low) * 0.5 * msPerTick <= kUnsureMs;
}

// A range close enough to teach the ability: sure, or within 3% of its length. Lengths of an
// ability that differ (a squad's own, a modifier's) differ by a tenth and more, so that such a
// range never narrows another's.
bool Teachable(const LengthRange &range, float msPerTick)
{
    return Sure(range, msPerTick) ||
           (Known(range) && range.high < kUnboundedLength &&
            range.high - range.low <= kTeachingPart * (range.high + range.low));
}

LengthRange StretchRange(const RechargeTrack &track)
{
    return track.phased ? LengthRange{track.stretch.low, track.stretch.high} : kEveryLength;
}

RechargeTrack *FindTrack(TrackingTables &tables, uint32_t key)
{
    for (RechargeTrack &track : tables.tracks)
        if (track.key == key)
            return &track;
    return nullptr;
}

// The track to claim for a new pair: a free one, else the one unused longest (ages taken from
// now, as every wall-time rule takes them: the tick count wraps).
RechargeTrack *TrackToClaim(TrackingTables &tables, uint32_t nowMs)
{
    RechargeTrack *oldestUsed = &tables.tracks[0];
    uint32_t oldest = 0;
    for (RechargeTrack &track : tables.tracks) {
        if (!track.key)
            return &track;
        uint32_t age = nowMs - track.usedMs;
        if (age > oldest) {
            oldest = age;
            oldestUsed = &track;
        }
    }
    return oldestUsed;
}

// The remembered length of the ability that most stretches taught among those the lengths the
// pair's looks allow do not leave out.
const RememberedLength *Borrow(TrackingTables &tables, const RechargeTrack &track, const LengthRange &allowed)
{
    const RememberedDuration *entry = RememberedFor(tables.remembered, track.ability);
    if (!entry)
        return nullptr;
    const RememberedLength *best = nullptr;
    for (const RememberedLength &kept : entry->lengths)
        if (Known(kept.range) && Overlap(kept.range, allowed) && (!best || kept.votes > best->votes))
            best = &kept;
    return best;
}

// The pair's own length takes what its looks allow: narrowed where the two agree, replaced
// where they do not (the rate changed): its numbers then rest on another length.
void TakeOwn(RechargeTrack &track, const LengthRange &range)
{
    if (Known(track.own) && Overlap(track.own, range)) {
        track.own = Both(track.own, range);
        return;
    }
    track.own = range;
    track.newLength = 1;
}

void Teach(TrackingTables &tables, RechargeTrack &track, const LengthRange &range, float msPerTick)
{
    if (Teachable(range, msPerTick))
        RememberLength(tables.remembered, track.ability, range, &track.voted);
}

void StartLine(RechargeTrack &track, float u, uint32_t tick)
{
    track.lineShare = u;
    track.lineTick = tick;
    track.lineSteps = 0;
    track.lineLow = 0.0;
    track.lineHigh = kUnboundedLength;
}

// Where the sweep steps per tick, the line through the first look and each later one is exact
// within the rounding of two shares: a rising look that lies on it narrows its lengths.
bool OnLine(RechargeTrack &track, float u, uint32_t tick)
{
    double rise = static_cast<double>(u) - track.lineShare;
    double rounding = (static_cast<double>(u) + track.lineShare) * kShareRounding;
    double ticks = static_cast<double>(tick - track.lineTick);
    double low = ticks / (rise + rounding);
    double high = ticks / (rise - rounding);
    if (low < track.lineLow)
        low = track.lineLow;
    if (high > track.lineHigh)
        high = track.lineHigh;
    if (!(rise > rounding) || low > high)
        return false;
    track.lineLow = low;
    track.lineHigh = high;
    ++track.lineSteps;
    return true;
}

void StartStretch(RechargeTrack &track, float u, uint32_t earliest, uint32_t tick)
{
    StartHull(track.stretch, u, earliest, tick + 1);
    track.riseCap = kUnboundedLength;
    track.phased = 1;
    track.voted = 0;
}

// The first look of a recharge, or of what may be another one after a gap, begins the line and
// the stretch. The game's 0.0 gives the whole length left but not when the recharge began: the
// game draws it from the use until the sweep moves, so the looks after it begin them.
void Begin(RechargeTrack &track, float u, uint32_t earliest, uint32_t tick)
{
    if (u == 0.0f) {
        track.lineSteps = -1;
        track.phased = 0;
        return;
    }
    StartLine(track, u, tick);
    StartStretch(track, u, earliest, tick);
}

// The first rise within a tick: every length learned as if the sweep stepped per tick is
// bounded again by its looks within a tick's phase, and taught again so.
void SweepMovesInTick(TrackingTables &tables, float msPerTick)
{
    tables.sweepMovesInTick = 1;
    tables.remembered.count = 0;
    for (RechargeTrack &track : tables.tracks) {
        if (!track.key)
            continue;
        track.lineSteps = -1;
        track.offLine = 0;
        track.own = track.ownPhased;
        track.ownPhased = kNoLength;
        track.voted = 0;
        Teach(tables, track, track.own, msPerTick);
    }
}

// The longest length under which the sweep rose from the look before to u while the pair's
// course changed between them: a stand, a restart or another use only holds the share back.
double LongestAcrossChange(const RechargeTrack &track, float u, uint32_t tick)
{
    double rise = static_cast<double>(u) - track.share - (static_cast<double>(u) + track.share) * kShareRounding;
    return rise > 0.0 ? (tick + 1.0 - track.sampleEarliest) / rise : kUnboundedLength;
}

// A rising look that extends the stretch, or begins the next one where the course changed
// before it: the looks before belong to the old course. A change no look saw may be a stand,
// after which the pair's length is what it was, or a new rate: a length pinned closely enough
// for a number stays while the looks after the change allow it, a looser one goes (narrowed
// by them, it would pin a length that is neither). A rise faster than the old length allows
// rules it out at once: no stand speeds a sweep up.
void Rise(TrackingTables &tables, RechargeTrack &track, float u, uint32_t earliest, uint32_t tick, float msPerTick)
{
    bool taken = track.phased;
    if (!track.phased) {
        StartStretch(track, u, earliest, tick);
    } else if (!(taken = TakeIntoHull(track.stretch, u, earliest, tick + 1))) {
        double longest = LongestAcrossChange(track, u, tick);
        bool faster = track.stretch.low > longest || (Known(track.own) && track.own.low > longest);
        if (tables.sweepMovesInTick && Known(track.own)) {
            if (!Sure(track.own, msPerTick) || track.own.low > longest) {
                track.own = kNoLength;
                track.newLength = 1;
            } else if (track.own.high > longest) {
                track.own.high = longest;
            }
        }
        StartStretch(track, u, earliest, tick);
        if (faster)
            track.riseCap = longest;
    }
    if (tables.sweepMovesInTick || earliest != tick)
        return;
    // A look at one known tick: on the exact line of the looks before, or the step to it begins
    // the next line (a step across the change shows at the next look).
    if (track.lineSteps < 0) {
        StartLine(track, u, tick);
    } else if (OnLine(track, u, tick)) {
        track.offLine = 0;
    } else {
        if (track.sampleEarliest == track.sampleTick) {
            StartLine(track, track.share, track.sampleTick);
            OnLine(track, u, tick);
        } else {
            StartLine(track, u, tick);
        }
        // Looks off every exact line, one after the other, yet on one line within a tick's
        // phase: the game draws the sweep from its clock at frames whose phases differ.
        track.offLine = taken ? track.offLine + 1 : 0;
        if (track.offLine >= kOffLineLooks && tick - track.stretch.firstTick >= static_cast<uint32_t>(kOffLineLooks))
            SweepMovesInTick(tables, msPerTick);
    }
}

// What the looks so far teach the pair and its ability. Where the sweep moves within a tick,
// every look of the stretch bounds the pair's length; where it steps per tick, the exact line
// does, and a length it gave stays until two agreeing steps show another.
void Learn(TrackingTables &tables, RechargeTrack &track, float msPerTick)
{
    LengthRange stretch = StretchRange(track);
    bool bounded = track.phased && HullBounded(track.stretch);
    if (tables.sweepMovesInTick) {
        if (bounded) {
            TakeOwn(track, stretch);
            Teach(tables, track, stretch, msPerTick);
        }
        return;
    }
    if (track.lineSteps >= 2 && track.lineLow > 0.0) {
        LengthRange line{track.lineLow, track.lineHigh};
        TakeOwn(track, line);
        track.ownPhased = bounded ? stretch : kNoLength;
        Teach(tables, track, line, msPerTick);
    }
}

// A look at the drawn share u, drawn between the ticks `earliest` and `tick`; true when it
// begins another recharge.
bool Look(TrackingTables &tables, RechargeTrack &track, float u, uint32_t earliest, uint32_t tick, float msPerTick)
{
    // Two shares within their rounding are the same share: the sweep stood. Below that, it fell
    // back: another recharge. A rise of a millionth of the sweep or less is no rise to count on:
    // two frames at about one time, across which the course may as well have changed.
    float rounding = (u + track.share) * kShareRounding;
    bool another = !track.looked || u < track.share - rounding;
    bool rose = u > track.share + kLeastRise;
    // The two looks each known to lie in one tick, the same one.
    bool oneTick = earliest == tick && track.sampleEarliest == track.sampleTick && tick == track.sampleTick;
    if (!another && !rose) {
        // Where the sweep steps per tick, one tick shows one share, and the same share after a
        // gap may as well be another recharge's, used again unseen. Else the same share again
        // stood, and what comes after is a stretch of its own; where the sweep moves within a
        // tick, no other recharge draws the very share again.
        if (oneTick && !tables.sweepMovesInTick)
            return false;
        if (!tables.sweepMovesInTick && tick - track.sampleTick > kStandSeenTicks) {
            // Not yet in the stretch: where the game turns out to draw the sweep from its clock,
            // that share stood, and the looks after it begin the stretch.
            Begin(track, u, earliest, tick);
            track.phased = 0;
            track.stood = 0;
            track.movedTick = tick;
        } else {
            track.lineSteps = -1;
            track.phased = 0;
            track.stood = 1;
        }
        track.share = u;
        track.sampleTick = tick;
        track.sampleEarliest = earliest;
        return false;
    }
    if (!another && oneTick && !tables.sweepMovesInTick)
        SweepMovesInTick(tables, msPerTick);
    if (another) {
        Begin(track, u, earliest, tick);
    } else {
        Rise(tables, track, u, earliest, tick, msPerTick);
    }
    track.looked = 1;
    track.stood = 0;
    track.movedTick = tick;
    track.share = u;
    track.sampleTick = tick;
    track.sampleEarliest = earliest;
    Learn(tables, track, msPerTick);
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
    out.startDrawn = out.recharging && !(watch.maxShare > 0.0f) && watch.calls > 0 && watch.lastCallShare == 0.0f;
    return out;
}

Decision DecideButton(TrackingTables &tables, ButtonSlot &slot, const ButtonUpdate &update)
{
    const UpdateReasons &reasons = update.reasons;
    bool drawn = ShareInRange(reasons.gameShare) || reasons.startDrawn;
    float u = reasons.startDrawn ? 0.0f : reasons.gameShare;
    uint32_t earliest = update.tick - update.ticksDuring;
    RechargeTrack *track = FindTrack(tables, update.key);
    if (track) {
        track->usedMs = update.freshMs;
        if (drawn) {
            // Another recharge: the number held from the one before must not smooth it.
            if (Look(tables, *track, u, earliest, update.tick, update.msPerTick))
                slot.heldSeconds = 0;
        } else if (reasons.ended || (update.slot < kAbilitySlots && reasons.readyHint)) {
            track->looked = 0;  // nothing recharges: no look to count on from
        }
    } else if (!drawn) {
        return NoNumber(slot, update.key, 0.0f, "none", 'n');
    } else {
        track = TrackToClaim(tables, update.freshMs);
        *track = RechargeTrack{};
        track->key = update.key;
        track->ability = update.ability;
        track->usedMs = update.freshMs;
        track->lineSteps = -1;
        Look(tables, *track, u, earliest, update.tick, update.msPerTick);
        slot.heldSeconds = 0;
    }

    if (!track->looked)
        return NoNumber(slot, update.key, 0.0f, "none", 'n');
    if (reasons.locked)
        return NoNumber(slot, update.key, 0.0f, "locked (reason 3): none", 'l');
    // The lengths the pair's own looks allow, narrowed by what its ability was taught where
    // they allow that too. Where the sweep steps per tick, the pair's exact line alone.
    LengthRange allowed = tables.sweepMovesInTick ? StretchRange(*track) : kEveryLength;
    if (tables.sweepMovesInTick && track->phased && !HullBounded(track->stretch) && allowed.high > track->riseCap)
        allowed.high = track->riseCap;
    if (Known(track->own) && Overlap(allowed, track->own))
        allowed = Both(allowed, track->own);
    const RememberedLength *borrowed = Borrow(tables, *track, allowed);
    if (borrowed)
        allowed = Both(allowed, borrowed->range);
    if (!(allowed.high < kUnboundedLength))
        return NoNumber(slot, update.key, 0.0f, "length not yet known: none", 'k');
    float length = static_cast<float>(0.5 * (allowed.low + allowed.high));
    float spread = static_cast<float>(0.5 * (allowed.high - allowed.low));
    if (ShorterThanMinimum(static_cast<double>(length) * update.msPerTick, update.minSeconds))
        return NoNumber(slot, update.key, 0.0f, "shorter than MinSeconds: none", 'm');
    // A drawn sweep may stand a while; without it, only a look at a moving sweep is counted on.
    bool standing = drawn ? track->sampleTick - track->movedTick > kStandTicks
                          : track->sampleTick != track->movedTick || track->stood;
    if (standing)
        return NoNumber(slot, update.key, 0.0f, "share not moving: none", 's');
    if (update.slot < kAbilitySlots && update.enabled)
        return NoNumber(slot, update.key, 0.0f, "none", 'n');
    float share = drawn ? u : track->share;
    // Counted on from a look whose place within its tick is not known: a tick more either way,
    // and the ticks the simulation went on by while the host drew it.
    float phase = !drawn && tables.sweepMovesInTick ? 1.0f : 0.0f;
    float during = drawn ? 0.0f : static_cast<float>(track->sampleTick - track->sampleEarliest);
    float unsureTicks = (1.0f - share) * spread + phase + during;
    if (unsureTicks * update.msPerTick > kUnsureMs)
        return NoNumber(slot, update.key, 0.0f, "length not yet sure: none", 'u');
    float counted = drawn ? 0.0f : static_cast<float>(update.tick - track->sampleTick);
    float ticksLeft = length * (1.0f - share) - counted;
    if (!(ticksLeft > 0.5f))
        return NoNumber(slot, update.key, ticksLeft, "none", 'n');

    // A number counted on from an old look gives way at once to the sweep drawn again, and one
    // from another length (another squad's, the rate before) to the pair's own: a rise then is
    // no wavering of the estimate.
    uint32_t basis = borrowed ? borrowed->generation : 0;
    if (slot.widget != update.widget || slot.key != update.key || (drawn && track->countedOn) || track->newLength ||
        basis != track->basis)
        slot.heldSeconds = 0;
    track->countedOn = !drawn;
    track->newLength = 0;
    track->basis = basis;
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
