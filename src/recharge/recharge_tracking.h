#pragma once
#include <cstdint>

#include "recharge/button_slots.h"
#include "recharge/update_watch.h"

// Recharges followed per ability and owner, so that a squad selected again shows its
// recharge where it stands, and the learned length of a full recharge per ability, so that
// another squad with the same ability gets a number from its first share.

// What is known of one owner's recharge of one ability. The remaining time rests on the
// length of a full recharge: while the game draws the sweep it is (1 - share) x length; while it
// does not, it is counted on from the last look at which the sweep was seen moving. The length
// is learned only from a steady stretch: looks close together in game time, each rising on
// the line of the ones before, never across a stand, a gap, a restart or an early end.
struct RechargeTrack {
    uint32_t key;           // 0 = free
    uint32_t ability;
    uint32_t usedMs;        // tick count of the last lookup
    float share;            // the last look's drawn share; 0 = no recharge known
    uint32_t sampleTick;    // its tick
    uint32_t movedTick;     // the tick the sweep was last seen rising (or first seen)
    float firstShare;       // the first look of the steady stretch the last look ends
    uint32_t firstTick;
    int32_t steps;          // the stretch's rising steps; -1 = none (the sweep stood)
    float ticksPerShare;    // the pair's length of a full recharge in ticks; 0 = not learned
    float lengthSpan;       // the share the stretch it was measured over rose by
};

struct RememberedDuration {
    uint32_t ability;
    float ticksPerShare;
    float lengthSpan;
};

constexpr int kTrackCount = 96;
constexpr int kRememberedCount = 48;

struct TrackingTables {
    RechargeTrack tracks[kTrackCount];
    RememberedDuration remembered[kRememberedCount];
    int32_t rememberedCount;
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

// Ticks between two looks at a sweep that count as close together: only such looks make a
// stretch to learn a length from.
constexpr uint32_t kCloseLookTicks = 4;
// A drawn sweep that has not risen for longer than this shows no number.
constexpr uint32_t kStandTicks = 15;

// The length of a full recharge remembered for an ability, 0 when none.
float RememberedLength(const TrackingTables &tables, uint32_t ability);
// Keeps a measured length unless the one kept was measured over a longer stretch (and so
// more precisely), or the new stretch alone is long enough to be sure of.
void RememberLength(TrackingTables &tables, uint32_t ability, float ticksPerShare, float span);

// Whether the tick count fell back far enough to mean a new match.
bool NewMatchBegun(int32_t tick, int32_t lastSeenTick);
// Forgets every recharge: slots, tracks and remembered lengths. Numbers still visible in a
// movie are marked -1 and counted, so the drawing looks at them again.
int ForgetRecharges(ButtonSlot slots[kSlotCount], TrackingTables &tables);
