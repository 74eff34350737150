#pragma once
#include <cstdint>

#include "recharge/button_slots.h"
#include "recharge/update_watch.h"

// Recharges followed per ability and owner, so that a squad selected again shows its
// recharge where it stands, and the learned length of a full recharge per ability, so that
// another squad with the same ability gets a number from its first share.

// The looks at a drawn sweep in one tick: where the sweep moves within a tick, its lowest
// share was drawn nearest the tick's start and its highest nearest its end, and these two bound
// the length as closely as all of its looks.
struct TickLooks {
    uint32_t tick;
    float lowest;
    float highest;
};
constexpr int kAnchorTicks = 4;  // the first ticks of a stretch
constexpr int kRecentTicks = 4;  // and its latest, together the looks that bound its length

// What is known of one owner's recharge of one ability. The remaining time rests on the
// length of a full recharge at the rate the sweep moves now: while the game draws the sweep it
// is (1 - share) x length; while it does not, it is counted on from the last look at which the
// sweep was seen moving. The length is learned from a stretch of rising looks that lie on one
// line, at any spacing: within the float rounding of the shares where the sweep steps per
// tick, within a tick's phase where it moves with the game's clock. A stand, a fall or a look
// off the line ends the stretch; a look off the line means the course changed before it.
struct RechargeTrack {
    uint32_t key;           // 0 = free
    uint32_t ability;
    uint32_t usedMs;        // tick count of the last lookup
    float share;            // the last look's drawn share; 0 = no recharge known
    uint32_t sampleTick;    // its tick
    uint32_t movedTick;     // the tick the sweep was last seen rising (or first seen)
    int32_t steps;          // the stretch's rising steps; -1 = none (the sweep stood)
    float lowLength;        // the lengths (ticks per share) the stretch's looks allow
    float highLength;
    TickLooks anchors[kAnchorTicks];
    int32_t anchorTicks;
    TickLooks recent[kRecentTicks];  // a ring of the ticks after the anchors'
    int32_t recentTicks;
    int32_t countedOn;      // 1 when its last number was counted on from a look, not drawn
    int32_t newLength;      // 1 when the length changed beyond its spread since the last number
    float ticksPerShare;    // the pair's length of a full recharge in ticks; 0 = not learned
    float lengthSpread;     // how far off it may be, either way
};

struct RememberedDuration {
    uint32_t ability;
    float ticksPerShare;
    float lengthSpread;
};

constexpr int kTrackCount = 96;
constexpr int kRememberedCount = 48;

struct TrackingTables {
    RechargeTrack tracks[kTrackCount];
    RememberedDuration remembered[kRememberedCount];
    int32_t rememberedCount;
    // 1 once a share rose between two looks of one tick: the game draws the sweep from its
    // clock, not per tick, and a look's place within its tick is not known.
    int32_t sweepMovesInTick;
};

uint32_t TrackingKey(uint32_t ability, uint32_t ownerKind, uint32_t owner);
// The owner of the kind that applies; 0 for any kind but 0, 1 and 2.
uint32_t OwnerOfKind(uint32_t ownerKind, const uint32_t owners[3]);

// What the host's reasons and sweep said during its update.
struct UpdateReasons {
    bool recharging;
    bool locked;
    bool readyHint;
    bool ended;       // the host gave its reasons and none is a recharge: nothing recharges now
    float gameShare;  // the share to learn from, -1 when none
};
UpdateReasons ReadUpdateReasons(const ReasonList &reasons, const UpdateWatch &watch);
bool ShareInRange(float share);

// The inputs of one decision, read before the lock was taken.
struct ButtonUpdate {
    int slot;
    void *widget;
    uint32_t ability;
    uint32_t key;
    bool enabled;
    UpdateReasons reasons;
    float lastCallShare;  // the host's last share for the widget in this update, -1 none
    uint32_t tick;
    uint32_t nowMs;       // read before the lock
    uint32_t freshMs;     // read under the lock, for the track's last use
    float msPerTick;
    uint32_t gameMs;
    bool drawing;        // the numbers are drawn ([Quellin] Enabled): else no sweep is pushed
    int32_t minSeconds;  // a recharge whose learned length is shorter gets no number
};

struct Decision {
    bool numberDue;
    bool sweepPush;
    float ticksLeft;  // 0 where not computed
    float sweep;      // -1 when none
    const char *status;
    char letter;
};

// Finds or makes the track, learns from the update and publishes the outcome in the slot.
// Runs under the recharge lock.
Decision DecideButton(TrackingTables &tables, ButtonSlot &slot, const ButtonUpdate &update);

// A drawn sweep that has not risen for longer than this shows no number.
constexpr uint32_t kStandTicks = 15;
// A share seen again unchanged within this many ticks stood; after a longer gap it may be
// another recharge's.
constexpr uint32_t kStandSeenTicks = 4;
// Where the sweep moves within a tick, a look more than this many ticks after the last may
// follow a stand that its unknown phase hides: it begins a stretch of its own.
constexpr uint32_t kMovingGapTicks = 2;
// A number whose length may be off by so much that the remaining time may be off by more than
// this is not shown: with the rounding of the seconds and a tick's phase it stays within one.
constexpr float kUnsureMs = 700.0f;

// The length of a full recharge remembered for an ability, null when none.
const RememberedDuration *RememberedFor(const TrackingTables &tables, uint32_t ability);
// Keeps the measure of the first squad that taught the ability, replaced by the measure
// (ticksPerShare, spread) of any squad that agrees with it and pins it more closely; one that
// disagrees is another squad's own (an upgrade, a modifier) and leaves what the other squads use.
void RememberLength(TrackingTables &tables, uint32_t ability, float ticksPerShare, float spread);

// Whether the tick count fell back far enough to mean a new match.
bool NewMatchBegun(int32_t tick, int32_t lastSeenTick);
// Forgets every recharge: slots, tracks and remembered lengths. Numbers still visible in a
// movie are marked -1 and counted, so the drawing looks at them again.
int ForgetRecharges(ButtonSlot slots[kSlotCount], TrackingTables &tables);
