#pragma once
#include <cstdint>

#include "recharge/button_slots.h"
#include "recharge/update_watch.h"

// Recharges followed per ability and owner, so that a squad selected again shows its
// recharge where it stands, and the learned length of a full recharge per ability, so that
// another squad with the same ability gets a number from its first share.

struct RechargeTrack {
    uint32_t key;           // 0 = free
    uint32_t ability;
    float share;            // the last share accepted
    float firstShare;       // the share at the start of the recharge followed
    uint32_t sampleTick;    // tick of `share`
    uint32_t firstTick;     // tick of `firstShare`; 0 = none (a start at tick 0 is 1)
    float ticksPerShare;    // learned length of a full recharge in ticks; 0 = not learned
    uint32_t usedMs;        // tick count of the last lookup
    float movedShare;       // the share at which the sweep was last seen moving
    uint32_t movedTick;
    int32_t seen;
};

struct RememberedDuration {
    uint32_t ability;
    float ticksPerShare;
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

// The length of a full recharge remembered for an ability, 0 when none.
float RememberedLength(const TrackingTables &tables, uint32_t ability);
void RememberLength(TrackingTables &tables, uint32_t ability, float ticksPerShare);

// Whether the tick count fell back far enough to mean a new match.
bool NewMatchBegun(int32_t tick, int32_t lastSeenTick);
// Forgets every recharge: slots, tracks and remembered lengths. Numbers still visible in a
// movie are marked -1 and counted, so the drawing looks at them again.
int ForgetRecharges(ButtonSlot slots[kSlotCount], TrackingTables &tables);
