// The tracking's tables, one slot and the looks of a button, for the tracking's tests.
#pragma once

#include <gtest/gtest.h>

#include "recharge/tracking/recharge_tracking.h"

inline double Middle(const LengthRange &range)
{
    // A high of 0 or less counts as no length and gives 0; otherwise 3187.1 to 3199.9 gives
    // 3193.5.
    return range.high > 0.0 ? 0.5 * (range.low + range.high) : 0.0;
}

// The length the ability remembers that most stretches taught; 0 when none.
inline double TaughtLength(const TrackingTables &tables, uint32_t ability)
{
    const RememberedDuration *remembered = RememberedFor(tables.remembered, ability);
    if (!remembered)
        return 0.0;
    // On equal votes the first length wins, so the second counts only once strictly more stretches
    // back it.
    const RememberedLength &first = remembered->lengths[0], &second = remembered->lengths[1];
    return Middle(second.votes > first.votes ? second.range : first.range);
}

inline double OwnLength(const RechargeTrack *track)
{
    // The track must exist: TrackOf returns null for a pair without one, and nothing here checks.
    return Middle(track->own);
}

// One slot serves every ability and owner, so looks at several squads in a test pass through the
// same slot while their tracks stay apart by key.
struct Tracking : ::testing::Test {
    TrackingTables tables{};
    ButtonSlot slot{};
    int widget = 0;
    uint32_t ms = 10000;

    ButtonUpdate Update(uint32_t tick, float share, uint32_t ability = 7, uint32_t owner = 1)
    {
        ButtonUpdate update{};
        update.slot = 3;
        update.widget = &widget;
        update.ability = ability;
        update.key = TrackingKey(ability, 0, owner);
        // A share of 0 stands for no sweep drawn: not recharging, and -1 as the share.
        update.reasons = UpdateReasons{share > 0.0f, false, false, false, share > 0.0f ? share : -1.0f, false};
        update.lastCallShare = share > 0.0f ? share : -1.0f;
        update.tick = tick;
        // The wall clock moves 50 ms with each update, whatever the tick, so looks within one tick
        // still differ in time.
        update.nowMs = update.freshMs = (ms += 50);
        update.msPerTick = 100.0f;
        update.gameMs = tick * 100;
        update.drawing = true;
        return update;
    }
    Decision At(uint32_t tick, float share, uint32_t ability = 7, uint32_t owner = 1)
    {
        return DecideButton(tables, slot, Update(tick, share, ability, owner));
    }
    const RechargeTrack *TrackOf(uint32_t ability, uint32_t owner)
    {
        for (const RechargeTrack &track : tables.tracks)
            if (track.key == TrackingKey(ability, 0, owner))
                return &track;
        return nullptr;
    }
};

