#pragma once
#include <cstdint>

#include "recharge/buttons/button_slots.h"
#include "recharge/tracking/length_bounds.h"
#include "recharge/tracking/remembered_lengths.h"
#include "recharge/tracking/update_watch.h"

// Recharges followed per ability and owner, so that a squad selected again shows its
// recharge where it stands, and the lengths of a full recharge its squads taught each ability,
// so that another squad with the same ability gets a number from its first share.

// What is known of one owner's recharge of one ability. The remaining time rests on the
// length of a full recharge at the rate the sweep moves now: while the game draws the sweep it
// is (1 - share) x length; while it does not, it is counted on from the last look at which the
// sweep was seen moving. Every look since the last break bounds the length, its phase within its
// tick unknown (the stretch, length_bounds.h); a break is a fall, a share seen again (a stand)
// or a look no length allows together with the looks before it (the course changed). Where the
// sweep steps per tick, the looks on one exact line bound it more closely.
struct RechargeTrack {
    uint32_t key;            // 0 = free
    uint32_t ability;
    uint32_t usedMs;         // tick count of the last lookup
    int32_t looked;          // 1 while a look of the recharge followed is known
    float share;             // the last look's share
    uint32_t sampleTick;     // the tick read after the host's update that drew it
    uint32_t sampleEarliest; // the tick read before: the look was drawn between the two
    uint32_t movedTick;      // the tick the sweep was last seen rising (or first seen)
    int32_t stood;           // 1 when the last look showed the share of the one before
    // Where the sweep steps per tick: the rising looks on one exact line from its first.
    float lineShare;
    uint32_t lineTick;
    int32_t lineSteps;       // -1 = none
    double lineLow, lineHigh;
    int32_t offLine;         // looks off every exact line in a row, on one line within a phase
    int32_t phased;          // 1 while the stretch holds looks (0 after a stand, until a rise)
    LookHull stretch;
    // While the stretch holds only the look that broke the one before by rising faster than its
    // lengths allow: the longest length that rise allows, whatever changed before it.
    double riseCap;
    LengthRange own;         // the pair's own length, from its looks
    LengthRange ownPhased;   // the same within a tick's phase, where the sweep steps per tick
    int32_t voted;           // 1 once the stretch taught its ability
    int32_t countedOn;       // 1 when its last number was counted on from a look, not drawn
    int32_t newLength;       // 1 when its length changed beyond its bounds since the last number
    uint32_t basis;          // what its last number rested on: 0 its own, else a remembered generation
};

constexpr int kTrackCount = 96;

struct TrackingTables {
    RechargeTrack tracks[kTrackCount];
    RememberedLengths remembered;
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
    // The host drew 0.0 for a recharge it reports: the first look of a recharge.
    bool startDrawn;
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
    uint32_t tick;        // read after the host's update
    uint32_t ticksDuring; // ticks the simulation went on by while the host updated the button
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
// A number whose length may be off by so much that the remaining time may be off by more than
// this is not shown: with the rounding of the seconds and a tick's phase it stays within one.
constexpr float kUnsureMs = 700.0f;

// Whether the tick count fell back far enough to mean a new match.
bool NewMatchBegun(int32_t tick, int32_t lastSeenTick);
// Forgets every recharge: slots, tracks and remembered lengths. Numbers still visible in a
// movie are marked -1 and counted, so the drawing looks at them again.
int ForgetRecharges(ButtonSlot slots[kSlotCount], TrackingTables &tables);
