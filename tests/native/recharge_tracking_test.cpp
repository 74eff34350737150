#include "recharge/recharge_tracking.h"
#include "recharge/number_estimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

float RememberedLength(const TrackingTables &tables, uint32_t ability)
{
    const RememberedDuration *remembered = RememberedFor(tables, ability);
    return remembered ? remembered->ticksPerShare : 0.0f;
}

// GoogleTest builds a new fixture for each TEST_F, so the tables and the slot start out empty
// every time.
struct Tracking : ::testing::Test {
    TrackingTables tables{};
    ButtonSlot slot{};
    int widget = 0;
    uint32_t ms = 10000;

    // Builds a look at slot 3 in which everything agrees; tests then change single fields. A share
    // of 0 stands for no sweep: not recharging, with -1 as the share. Each call moves the clock on
    // by 50 ms, even if the update is never used.
    ButtonUpdate Update(uint32_t tick, float share, uint32_t ability = 7, uint32_t owner = 1)
    {
        ButtonUpdate update{};
        update.slot = 3;
        update.widget = &widget;
        update.ability = ability;
        update.key = TrackingKey(ability, 0, owner);
        // The fields are, in order, recharging, locked, readyHint, ended and gameShare.
        update.reasons = UpdateReasons{share > 0.0f, false, false, false, share > 0.0f ? share : -1.0f};
        // The last share drawn by the host equals the look's own share, so no sweep push is due
        // unless a test changes this.
        update.lastCallShare = share > 0.0f ? share : -1.0f;
        update.tick = tick;
        update.nowMs = update.freshMs = (ms += 50);
        update.msPerTick = 100.0f;
        // Game time runs at 100 ms a tick, matching msPerTick: tick 1004 is 100400 ms.
        update.gameMs = tick * 100;
        update.drawing = true;
        return update;
    }
    Decision At(uint32_t tick, float share, uint32_t ability = 7, uint32_t owner = 1)
    {
        return DecideButton(tables, slot, Update(tick, share, ability, owner));
    }
    // Searches by key with kind 0, as Update builds it, and returns null when no track was made.
    // The pointer goes into tables, so restoring a saved copy changes what it shows.
    const RechargeTrack *TrackOf(uint32_t ability, uint32_t owner)
    {
        for (const RechargeTrack &track : tables.tracks)
            if (track.key == TrackingKey(ability, 0, owner))
                return &track;
        return nullptr;
    }
};

} // namespace

TEST(TrackingKey, FnvMixOfAbilityKindAndOwnerNeverZero)
{
    // The | binds last, so it sets the lowest bit of the finished product. That keeps a key from
    // being 0, the value a cleared track has.
    uint32_t expected = ((((7u * 0x9E3779B1u) ^ 2u) * 0x01000193u) ^ 0xABCDu) * 0x01000193u | 1u;
    EXPECT_EQ(TrackingKey(7, 2, 0xABCD), expected);
    EXPECT_NE(TrackingKey(0, 0, 0), 0u);
    EXPECT_EQ(TrackingKey(0, 0, 0) & 1u, 1u);
    EXPECT_NE(TrackingKey(7, 0, 1), TrackingKey(7, 1, 1));
    EXPECT_NE(TrackingKey(7, 0, 1), TrackingKey(7, 0, 2));
    const uint32_t owners[3] = {10, 20, 30};
    EXPECT_EQ(OwnerOfKind(0, owners), 10u);
    EXPECT_EQ(OwnerOfKind(2, owners), 30u);
    // A kind beyond the three owners gives 0 instead of reading past the array.
    EXPECT_EQ(OwnerOfKind(3, owners), 0u);
}

TEST(UpdateReasons, FromTheHostsListOrFromItsSweep)
{
    UpdateWatch watch{nullptr, 2, 0.4f, 0.4f};
    // A count of -1 means the host gave no list, which differs from an empty list with count 0.
    // With -1 the watch's 0.4 alone makes it recharging; with 0 the list overrides that same
    // watch, giving ended and a share of -1.
    ReasonList unreported{-1, {}};
    UpdateReasons r = ReadUpdateReasons(unreported, watch);
    EXPECT_TRUE(r.recharging);
    EXPECT_FALSE(r.locked);
    EXPECT_FALSE(r.readyHint);
    EXPECT_FALSE(r.ended) << "without the host's list, the sweep alone decides";
    EXPECT_FLOAT_EQ(r.gameShare, 0.4f);

    UpdateWatch noCalls{nullptr, 0, -1.0f, 0.0f};
    r = ReadUpdateReasons(unreported, noCalls);
    EXPECT_TRUE(r.readyHint);
    EXPECT_FALSE(r.recharging);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.gameShare, -1.0f);

    ReasonList empty{0, {}};
    r = ReadUpdateReasons(empty, watch);
    EXPECT_TRUE(r.readyHint);
    EXPECT_FALSE(r.recharging);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.gameShare, -1.0f);

    // The reasons are not exclusive: one list can make the button both recharging and locked.
    ReasonList listed{3, {0x5, 0xE, 3}};
    r = ReadUpdateReasons(listed, watch);
    EXPECT_TRUE(r.recharging);
    EXPECT_TRUE(r.locked);
    EXPECT_FALSE(r.readyHint);
    EXPECT_FALSE(r.ended);

    ReasonList heldBack{1, {0x5}};
    r = ReadUpdateReasons(heldBack, watch);
    EXPECT_TRUE(r.ended) << "another reason than a recharge: nothing recharges";
    EXPECT_FALSE(r.readyHint);
    EXPECT_EQ(r.gameShare, -1.0f);

    // The reported count, 20, is larger than the number of codes examined. The code at index 15
    // must still be found.
    ReasonList beyond16{20, {}};
    beyond16.codes[15] = 0xD;
    EXPECT_TRUE(ReadUpdateReasons(beyond16, watch).recharging);
}

TEST_F(Tracking, WorkedExampleOfTheEstimate)
{
    // 400 ticks per share, share 0.25 at tick 1000; at tick 1004 with no share in range.
    At(998, 0.245f);
    At(999, 0.2475f);
    At(1000, 0.25f);
    ButtonUpdate update = Update(1004, 0.0f);
    update.reasons = UpdateReasons{false, false, false, false, -1.0f};
    Decision decision = DecideButton(tables, slot, update);
    ASSERT_TRUE(decision.numberDue);
    // At tick 1000 the rest is 0.75 * 400 = 300 ticks; the 4 ticks since then leave 296.
    EXPECT_NEAR(decision.ticksLeft, 296.0f, 0.05f);
    // 296 ticks at 100 ms are 29600 ms. Dividing by 10 absorbs the rounding of the float
    // arithmetic.
    EXPECT_EQ(slot.msLeft / 10, 2960);
    EXPECT_EQ(slot.msLeftAt, 100400u);
    // The sweep is carried on from the last look: 0.25 + 4 / 400 = 0.26. The update's last drawn
    // share is -1, which doesn't match, so the sweep is pushed.
    EXPECT_NEAR(decision.sweep, 0.26f, 1e-4);
    EXPECT_STREQ(decision.status, "sweep pushed");
    EXPECT_EQ(slot.exact, 1);
    EXPECT_EQ(slot.ready, 0);
}

TEST_F(Tracking, LearnsTheLengthFromThreeSteadyLooksAndRemembersItPerAbility)
{
    Decision first = At(100, 0.10f);
    EXPECT_FALSE(first.numberDue);
    EXPECT_STREQ(first.status, "length not yet known: none");
    EXPECT_EQ(first.letter, 'k');
    EXPECT_FALSE(At(101, 0.1025f).numberDue) << "one step may span anything: no length from it";
    Decision third = At(102, 0.105f);
    // Two steps from 0.10 to 0.105 cover 0.005 of a share in 2 ticks, and 2 / 0.005 = 400.
    EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f, 0.1f);
    EXPECT_NEAR(RememberedLength(tables, 7), 400.0f, 0.1f);
    ASSERT_TRUE(third.numberDue);
    // (1 - 0.105) * 400 = 358.
    EXPECT_NEAR(third.ticksLeft, 358.0f, 0.1f);
    EXPECT_STREQ(third.status, "number");

    // Another squad with the same ability: a number from its first share.
    Decision other = At(130, 0.50f, 7, 2);
    // Owner 2 has a key and a track of its own, but lengths are remembered by ability alone, so
    // 0.5 * 400 = 200 is known at once.
    ASSERT_TRUE(other.numberDue);
    EXPECT_NEAR(other.ticksLeft, 200.0f, 0.1f);
    EXPECT_FALSE(At(130, 0.50f, 8, 2).numberDue) << "a different ability learns nothing from it";
}

// What one look does to the stretch the length is learned from, after looks at ticks 100,
// 101, 102 on a 400-tick recharge (0.10, 0.1025, 0.105).
TEST_F(Tracking, WhatALookDoesToTheStretch)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);
    struct Case {
        const char *name;
        uint32_t tick;
        float share;
        bool another;        // another recharge: the held number goes
        uint32_t firstTick;  // where the stretch begins after it
        int32_t steps;
    } cases[] = {
        {"on the line", 103, 0.1075f, false, 100, 3},
        {"on the line after a tick without a look", 104, 0.11f, false, 100, 3},
        {"on the line after a gap of forty ticks", 142, 0.205f, false, 100, 3},
        {"the same tick again", 102, 0.105f, false, 100, 2},
        {"fell back: another recharge", 103, 0.0025f, true, 103, 0},
        {"fell back within the tick", 102, 0.0025f, true, 102, 0},
        {"stood", 103, 0.105f, false, 100, -1},
        {"a tick's stand inside the step", 104, 0.1075f, false, 102, 1},
        {"a tenth of a tick ahead of the line", 103, 0.10775f, false, 102, 1},
        {"a restart inside the step", 104, 0.0050f, true, 104, 0},
        {"far ahead of the line", 103, 0.2f, false, 102, 1},
    };
    for (const Case &c : cases) {
        TrackingTables saved = tables;
        ButtonSlot savedSlot = slot;
        slot.heldSeconds = 36;
        At(c.tick, c.share);
        const RechargeTrack *track = TrackOf(7, 1);
        EXPECT_EQ(track->anchors[0].tick, c.firstTick) << c.name;
        EXPECT_EQ(track->steps, c.steps) << c.name;
        EXPECT_NEAR(track->ticksPerShare, 400.0f, 0.05f) << c.name << ": the length learned is kept";
        EXPECT_EQ(slot.heldSeconds == 0, c.another) << c.name;
        EXPECT_EQ(tables.sweepMovesInTick, 0) << c.name;
        tables = saved;
        slot = savedSlot;
    }
}

// The looks of a HUD drawn every few ticks, evenly or not: two agreeing steps give the length
// at any spacing, and the first number with the third look.
TEST_F(Tracking, LearnsTheLengthFromLooksAtAnySpacing)
{
    const uint32_t spacings[][3] = {{1, 1, 1}, {5, 5, 5}, {10, 10, 10}, {3, 12, 7}, {14, 1, 9}, {40, 2, 25}};
    for (const auto &gaps : spacings) {
        tables = TrackingTables{};
        slot = ButtonSlot{};
        uint32_t tick = 100;
        Decision d{};
        for (int look = 0; look < 3; ++look) {
            d = At(tick, static_cast<float>(tick - 60) / 600.0f);
            EXPECT_EQ(d.numberDue, look == 2) << "gaps " << gaps[0] << "," << gaps[1] << " look " << look;
            tick += gaps[look];
        }
        EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 600.0f, 0.05f) << "gaps " << gaps[0] << "," << gaps[1];
        EXPECT_NEAR(d.ticksLeft, 600.0f - static_cast<float>(tick - gaps[2] - 60), 0.05f);
    }
}

TEST_F(Tracking, ARechargeStartedAgainUnseenIsRightAtOnce)
{
    At(100, 0.20f);
    At(101, 0.2025f);
    At(102, 0.205f);  // 400 ticks per share
    // Not shown for 300 ticks: that recharge ended and another began; back at 0.50.
    Decision back = At(402, 0.50f);
    // The old recharge would have reached 0.205 + 300 / 400 = 0.955 by now. The drawn 0.50 wins
    // over that, with the length kept: 0.5 * 400 = 200.
    ASSERT_TRUE(back.numberDue);
    EXPECT_NEAR(back.ticksLeft, 200.0f, 0.5f) << "the drawn share and the learned length";
    // A little behind where the one before would be: the drawn share decides all the same.
    Decision behind = At(430, 0.56f);
    ASSERT_TRUE(behind.numberDue);
    // Counting on from 0.50 would give 0.57 after 28 ticks, but 0.56 was drawn: 0.44 * 400 = 176.
    EXPECT_NEAR(behind.ticksLeft, 176.0f, 0.5f);
    EXPECT_NEAR(RememberedLength(tables, 7), 400.0f, 0.5f);
}

TEST_F(Tracking, AStandTeachesNoLength)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);  // 400 ticks per share, 358 ticks left
    // The game holds the recharge still for 30 ticks: the number stays where the truth is
    // until the stand hides it, and nothing is learned.
    for (uint32_t tick = 103; tick <= 132; ++tick) {
        Decision d = At(tick, 0.105f);
        EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f, 0.1f) << "tick " << tick;
        if (tick - 102 <= kStandTicks)
            EXPECT_NEAR(d.ticksLeft, 358.0f, 0.1f) << "tick " << tick;
        else
            EXPECT_STREQ(d.status, "share not moving: none") << "tick " << tick;
    }
    // Moving again: a stretch of its own from there; the number at once from the drawn share.
    Decision moving = At(133, 0.1075f);
    EXPECT_EQ(TrackOf(7, 1)->anchors[0].tick, 133u);
    ASSERT_TRUE(moving.numberDue);
    EXPECT_NEAR(moving.ticksLeft, 357.0f, 0.1f);
    At(134, 0.11f);
    At(135, 0.1125f);
    EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f, 0.5f) << "learned from the stretch after the stand";
    EXPECT_NEAR(RememberedLength(tables, 7), 400.0f, 0.5f) << "another squad inherits the true length";
}

TEST_F(Tracking, ASlowSweepIsNoStand)
{
    // An hour: 1/36000 of a share a tick, a look every tick.
    for (uint32_t tick = 100; tick <= 160; ++tick)
        At(tick, 0.2f + static_cast<float>(tick - 100) / 36000.0f);
    EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 36000.0f, 400.0f);
    EXPECT_EQ(TrackOf(7, 1)->anchors[0].tick, 100u) << "one stretch throughout";
}

TEST_F(Tracking, ACoarserMeasureThatAgreesDoesNotReplaceAFinerOne)
{
    for (uint32_t tick = 100; tick <= 140; ++tick)
        At(tick, 0.1f + static_cast<float>(tick - 100) / 400.0f);
    float learned = TrackOf(7, 1)->ticksPerShare;
    EXPECT_NEAR(learned, 400.0f, 0.01f);
    // Another recharge whose first steps measure a little off, within their rounding.
    At(200, 0.01f);
    At(201, 0.0125f);
    At(202, 0.0150002f);
    EXPECT_EQ(TrackOf(7, 1)->ticksPerShare, learned);
    EXPECT_EQ(RememberedLength(tables, 7), learned);
}

// A modifier begins or ends while the recharge runs: the rest of the sweep moves at another
// rate. The old length serves until two steps show the new rate, which then wins at once for
// the pair, without rewriting the length the other squads take.
TEST_F(Tracking, ANewRateWinsAtOnceForThePair)
{
    const float rates[] = {2.0f, 0.5f, 1.25f, 0.8f};
    for (float rate : rates) {
        tables = TrackingTables{};
        slot = ButtonSlot{};
        for (uint32_t tick = 100; tick <= 120; ++tick)
            At(tick, static_cast<float>(tick - 100) / 400.0f + 0.05f);
        float at120 = 20.0f / 400.0f + 0.05f;
        auto shareAt = [&](uint32_t tick) { return at120 + rate * static_cast<float>(tick - 120) / 400.0f; };
        Decision first = At(124, shareAt(124));
        EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f, 0.05f) << rate << ": one look off the line shows nothing yet";
        EXPECT_TRUE(first.numberDue);
        At(128, shareAt(128));
        Decision third = At(132, shareAt(132));
        EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f / rate, 0.05f) << rate << ": two agreeing steps";
        ASSERT_TRUE(third.numberDue) << rate;
        EXPECT_NEAR(third.ticksLeft, (1.0f - shareAt(132)) * 400.0f / rate, 0.05f) << rate;
        EXPECT_NEAR(RememberedLength(tables, 7), 400.0f, 0.05f) << rate << ": the other squads keep theirs";
    }
}

// Squads with their own length of one ability (an upgrade, wargear): the length another
// squad taught serves a squad's first looks; its own steps then win for it alone.
TEST_F(Tracking, ASquadsOwnLengthWinsForItAlone)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);  // squad 1: 400 ticks
    Decision borrowed = At(110, 0.20f, 7, 2);
    ASSERT_TRUE(borrowed.numberDue);
    EXPECT_NEAR(borrowed.ticksLeft, 320.0f, 0.05f) << "the length squad 1 taught";
    At(113, 0.21f, 7, 2);
    Decision own = At(116, 0.22f, 7, 2);  // squad 2: 300 ticks
    ASSERT_TRUE(own.numberDue);
    EXPECT_NEAR(own.ticksLeft, 234.0f, 0.05f);
    EXPECT_NEAR(TrackOf(7, 2)->ticksPerShare, 300.0f, 0.05f);
    EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f, 0.05f);
    EXPECT_NEAR(RememberedLength(tables, 7), 400.0f, 0.05f);
    Decision third = At(120, 0.50f, 7, 3);
    EXPECT_NEAR(third.ticksLeft, 200.0f, 0.05f) << "a third squad starts from what the first taught";
    // Squad 2 goes on with its own, whatever the others do.
    At(117, 0.2233333f, 7, 2);
    At(121, 0.1f, 7, 1);
    EXPECT_NEAR(At(121, 0.2366667f, 7, 2).ticksLeft, 229.0f, 0.05f);
}

TEST_F(Tracking, OutcomesAndTheirStatuses)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);
    // Each change edits a look at tick 103 with share 0.1075 that would otherwise give a plain
    // "number". The lambdas capture nothing, so they convert to function pointers.
    struct Case {
        const char *name;
        void (*change)(ButtonUpdate &);
        bool numberDue;
        const char *status;
        char letter;
    } cases[] = {
        {"locked with a share", [](ButtonUpdate &u) { u.reasons = UpdateReasons{true, true, false, false, 0.1075f}; },
         false, "locked (reason 3): none", 'l'},
        {"a usable ability button", [](ButtonUpdate &u) { u.enabled = true; }, false, "none", 'n'},
        {"remembered, host reports none",
         [](ButtonUpdate &u) { u.reasons = UpdateReasons{false, false, false, false, -1.0f}; }, true,
         "number (remembered)", 'n'},
        {"recharging, no sweep drawn", [](ButtonUpdate &u) { u.reasons = UpdateReasons{true, false, false, false, -1.0f}; },
         true, "number", 'n'},
        {"the host says nothing recharges",
         [](ButtonUpdate &u) { u.reasons = UpdateReasons{false, false, false, true, -1.0f}; }, false, "none", 'n'},
        {"the host's sweep agrees", [](ButtonUpdate &) {}, true, "number", 'n'},
        {"the host's sweep disagrees", [](ButtonUpdate &u) { u.lastCallShare = 0.05f; }, true, "sweep pushed", 's'},
        {"ready hint: no push",
         [](ButtonUpdate &u) {
             // This is the same disagreeing share as in the case before; the ready hint alone
             // holds back the push.
             u.lastCallShare = 0.05f;
             u.reasons.readyHint = true;
         },
         true, "number", 'n'},
    };
    for (const Case &c : cases) {
        TrackingTables saved = tables;
        ButtonSlot savedSlot = slot;
        // The share is exactly one tick on from 0.105. So when the host reports no recharge, the
        // share counted on still agrees with lastCallShare and nothing is pushed.
        ButtonUpdate update = Update(103, 0.1075f);
        c.change(update);
        Decision d = DecideButton(tables, slot, update);
        EXPECT_EQ(d.numberDue, c.numberDue) << c.name;
        EXPECT_STREQ(d.status, c.status) << c.name;
        EXPECT_EQ(d.letter, c.letter) << c.name;
        // ready and exact are opposites after each of these decisions: a due number makes the slot
        // exact and not ready.
        EXPECT_EQ(slot.ready, c.numberDue ? 0 : 1) << c.name;
        EXPECT_EQ(slot.exact, c.numberDue ? 1 : 0) << c.name;
        tables = saved;
        slot = savedSlot;
    }
}

TEST_F(Tracking, AnEndWithoutTheSweepForgetsTheLook)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);
    slot.heldSeconds = 36;
    // The end is reported at tick 110 with no sweep drawn, long before the 358 ticks left at tick
    // 102 have run out.
    ButtonUpdate ended = Update(110, 0.0f);
    ended.reasons = UpdateReasons{false, false, false, true, -1.0f};
    EXPECT_FALSE(DecideButton(tables, slot, ended).numberDue);
    EXPECT_EQ(slot.heldSeconds, 0) << "no number held over the next recharge";
    ButtonUpdate later = Update(120, 0.0f);
    // A recharge is reported but no share is drawn. The earlier look was forgotten at the end, so
    // there is no point to count from, even though the length is still known.
    later.reasons = UpdateReasons{true, false, false, false, -1.0f};
    EXPECT_FALSE(DecideButton(tables, slot, later).numberDue) << "nothing to count on";
    Decision again = At(121, 0.0025f);
    ASSERT_TRUE(again.numberDue);
    // The first share drawn is enough because the length survived the end: (1 - 0.0025) * 400 =
    // 399.
    EXPECT_NEAR(again.ticksLeft, 399.0f, 0.1f);
}

TEST_F(Tracking, NoCountingOnFromASweepSeenStanding)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);
    At(103, 0.105f);  // stood
    // Without a drawn share the number would have to be counted on from tick 103, where the sweep
    // was standing. It is dropped at once, although a drawn share may stand for 15 ticks before
    // that happens.
    ButtonUpdate missing = Update(104, 0.0f);
    missing.reasons = UpdateReasons{true, false, false, false, -1.0f};
    Decision d = DecideButton(tables, slot, missing);
    EXPECT_FALSE(d.numberDue);
    EXPECT_STREQ(d.status, "share not moving: none");
}

TEST_F(Tracking, GlobalSlotIgnoresTheEnabledByte)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);
    ButtonUpdate update = Update(103, 0.1075f);
    // In slot 3 the enabled byte alone takes the number away, as the outcome table above shows; in
    // slot 18 it has no effect.
    update.slot = 18;
    update.enabled = true;
    EXPECT_TRUE(DecideButton(tables, slot, update).numberDue);
}

TEST_F(Tracking, ShareNotMovingForMoreThan15Ticks)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);
    // Looks fall at 103, 105 and so on up to 115. Looking every other tick shows that the limit
    // counts ticks since the share last moved, at 102, and not looks.
    for (uint32_t tick = 103; tick < 117; tick += 2)
        At(tick, 0.105f);  // seen standing, a look every other tick
    EXPECT_TRUE(At(117, 0.105f).numberDue) << "15 ticks without movement";
    // 118 - 102 = 16, the first tick past the limit.
    Decision stopped = At(118, 0.105f);
    EXPECT_FALSE(stopped.numberDue);
    EXPECT_STREQ(stopped.status, "share not moving: none");
    EXPECT_EQ(stopped.letter, 's');
}

TEST_F(Tracking, HalfATickLeftOrLessShowsNothing)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);
    // 400 ticks per share: 0.9988 leaves 0.48 ticks, 0.9985 leaves 0.6.
    TrackingTables saved = tables;
    Decision d = At(103, 0.9988f);
    EXPECT_FALSE(d.numberDue);
    // ticksLeft is filled in even when no number is due, so callers must go by numberDue.
    EXPECT_NEAR(d.ticksLeft, 0.48f, 0.001f);
    // Puts the track back to tick 102, since 0.9985 after 0.9988 would be a fall in the share.
    tables = saved;
    EXPECT_TRUE(At(103, 0.9985f).numberDue);
}

TEST_F(Tracking, NoTrackAndNoShareIsNone)
{
    Decision d = At(100, 0.0f);
    EXPECT_FALSE(d.numberDue);
    EXPECT_STREQ(d.status, "none");
    EXPECT_EQ(slot.ready, 1);
    // The slot takes the key of the recharge it shows even when no track exists for it.
    EXPECT_EQ(slot.key, TrackingKey(7, 0, 1));
    EXPECT_EQ(TrackOf(7, 1), nullptr) << "no track made without a share";
}

TEST_F(Tracking, AFullTableReplacesTheLeastRecentlyUsedTrack)
{
    // The ability is the same throughout, so the owner alone makes each key different, and the
    // table fills up exactly.
    for (uint32_t owner = 1; owner <= kTrackCount; ++owner)
        At(100, 0.2f, 7, owner);
    At(101, 0.21f, 7, 1);  // owner 1 used again: owner 2 is now the oldest
    At(102, 0.3f, 7, 500);
    EXPECT_NE(TrackOf(7, 500), nullptr);
    EXPECT_EQ(TrackOf(7, 2), nullptr);
    EXPECT_NE(TrackOf(7, 1), nullptr);
}

TEST(RememberedDurations, KeepTheFirstRefinedByAgreeingMeasuresAndOverwriteByAbilityWhenFull)
{
    TrackingTables tables{};
    for (uint32_t ability = 1; ability <= kRememberedCount; ++ability)
        RememberLength(tables, ability, static_cast<float>(ability), 0.5f);
    RememberLength(tables, 5, 5.1f, 0.2f);
    EXPECT_FLOAT_EQ(RememberedLength(tables, 5), 5.1f) << "a finer measure that agrees replaces it";
    RememberLength(tables, 5, 5.5f, 0.5f);
    EXPECT_FLOAT_EQ(RememberedLength(tables, 5), 5.1f) << "a coarser one does not";
    RememberLength(tables, 5, 9.01f, 0.01f);
    EXPECT_FLOAT_EQ(RememberedLength(tables, 5), 5.1f) << "one that disagrees is another squad's own";
    EXPECT_EQ(tables.rememberedCount, kRememberedCount);
    RememberLength(tables, 100, 9.01f, 0.01f);  // 100 mod 48 = 4
    EXPECT_FLOAT_EQ(RememberedLength(tables, 100), 9.01f);
    EXPECT_EQ(tables.remembered[4].ability, 100u);
}

TEST(NewMatch, TickFallingByMoreThanTen)
{
    EXPECT_TRUE(NewMatchBegun(3, 5000));
    EXPECT_FALSE(NewMatchBegun(4991, 5000));
    // A fall of exactly 10 still belongs to the same match; 4989 falls by 11 and begins a new one.
    // A jump ahead, such as 6000, does not.
    EXPECT_FALSE(NewMatchBegun(4990, 5000));
    EXPECT_TRUE(NewMatchBegun(4989, 5000));
    EXPECT_FALSE(NewMatchBegun(6000, 5000));
}

TEST(NewMatch, ForgetsEverythingAndMarksVisibleNumbers)
{
    ButtonSlot slots[kSlotCount]{};
    TrackingTables tables{};
    int movie = 0, other = 0;
    slots[2].places[0] = NumberPlace{&movie, 12, 0, 1, 1, 1, 0, {}};
    slots[2].places[1] = NumberPlace{&other, 0, 0, 1, 1, 1, 0, {}};
    slots[20].places[3] = NumberPlace{&movie, 5, 0, 1, 1, 1, 0, {}};
    slots[2].widget = &movie;
    slots[2].exact = 1;
    slots[2].heldSeconds = 12;
    tables.tracks[0].key = 9;
    tables.rememberedCount = 3;
    EXPECT_EQ(ForgetRecharges(slots, tables), 2);
    EXPECT_EQ(slots[2].places[0].shown, -1);
    EXPECT_EQ(slots[2].places[0].movie, &movie);
    EXPECT_EQ(slots[2].places[1].movie, nullptr);
    EXPECT_EQ(slots[20].places[3].shown, -1);
    EXPECT_EQ(slots[2].widget, nullptr);
    EXPECT_EQ(slots[2].ready, 1);
    EXPECT_EQ(slots[2].exact, 0);
    EXPECT_EQ(slots[2].heldSeconds, 0);
    EXPECT_EQ(tables.tracks[0].key, 0u);
    EXPECT_EQ(tables.rememberedCount, 0);
}

TEST_F(Tracking, ALengthFarBeyondAnHourShowsNothing)
{
    // A sweep that barely moved over many ticks: a billion ticks per share, 90 million left,
    // which as milliseconds do not fit a 32-bit integer.
    At(100, 0.10f);
    // The length is written straight into the track because a few looks could not teach one this
    // long.
    RechargeTrack *track = const_cast<RechargeTrack *>(TrackOf(7, 1));
    ASSERT_NE(track, nullptr);
    track->ticksPerShare = 1e9f;
    ButtonUpdate update = Update(101, 0.0f);
    update.reasons = UpdateReasons{true, false, false, false, -1.0f};
    Decision d = DecideButton(tables, slot, update);
    // Counting on from 0.10 leaves about 0.9 * 1e9 = 9e8 ticks. At 100 ms each that is 9e10 ms,
    // far above the 32-bit limit of 2147483647.
    EXPECT_GT(d.ticksLeft, 8e8f);
    // The time is held at kTooLongMs before it is stored as an integer, and that value turns into
    // 0 seconds below.
    EXPECT_EQ(slot.msLeft, kTooLongMs);
    EXPECT_EQ(SecondsFromMs(RemainingMs(slot, MatchNow{true, slot.msLeftAt, 101, 100.0f})), 0);
}

// MinSeconds against the learned length: 99 ticks (9.9 s) is shorter than 10 s and gets no
// number (its sweep stays the game's); 100 ticks (10.0 s) is not.
TEST_F(Tracking, NoNumberForARechargeShorterThanMinSeconds)
{
    struct Case {
        float ticksPerShare;
        bool numberDue;
    } cases[] = {{99.0f, false}, {100.0f, true}, {400.0f, true}};
    for (const Case &c : cases) {
        // A length remembered from the previous case would serve this one too, as the ability is
        // the same, so both tables and slot start again.
        tables = TrackingTables{};
        slot = ButtonSlot{};
        float step = 1.0f / c.ticksPerShare;
        At(100, 0.2f);
        At(101, 0.2f + step);
        ButtonUpdate update = Update(102, 0.2f + 2 * step);
        // The limit applies to the whole recharge, not to what is left of it. At 100 ticks per
        // share the third look, at 0.22, has only 78 ticks or 7.8 s to go, and the number is still
        // due.
        update.minSeconds = 10;
        Decision d = DecideButton(tables, slot, update);
        EXPECT_EQ(d.numberDue, c.numberDue) << c.ticksPerShare << " ticks";
        EXPECT_EQ(slot.ready, c.numberDue ? 0 : 1) << c.ticksPerShare << " ticks";
        EXPECT_STREQ(d.status, c.numberDue ? "number" : "shorter than MinSeconds: none");
    }
}

// While the numbers are not drawn (Enabled=0 in force), the recharge is followed all the same
// but the game's sweep is left as the game draws it.
TEST_F(Tracking, NoSweepPushedWhileTheNumbersAreNotDrawn)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    ButtonUpdate update = Update(102, 0.105f);
    // With drawing on, a share this far from 0.105 would cause a push; drawing is what holds it
    // back here.
    update.lastCallShare = 0.05f;
    update.drawing = false;
    Decision d = DecideButton(tables, slot, update);
    EXPECT_TRUE(d.numberDue);
    EXPECT_FALSE(d.sweepPush);
    EXPECT_STREQ(d.status, "number");
    EXPECT_EQ(slot.exact, 1) << "the slot followed";
}

namespace {

// A sweep drawn from the game's clock: a frame at phase p of tick k draws the elapsed part at
// game time k + p, which the add-on never learns; it sees only the tick.
struct ClockSweep {
    double start;       // game time of the use, in ticks
    double ticks;       // length of a full recharge at the first rate
    double changeAt;    // game time the rate changes (never, when beyond the recharge)
    double rate = 1.0;  // the speed from then on

    double Elapsed(double time) const  // in ticks of the first rate
    {
        double before = std::min(time, changeAt) - start;
        return before + (time > changeAt ? (time - changeAt) * rate : 0.0);
    }
    float Share(double time) const { return static_cast<float>(Elapsed(time) / ticks); }
    double TicksLeft(double time) const
    {
        double left = ticks - Elapsed(time);
        return time > changeAt ? left / rate : left;
    }
};

// Frames at these phases, cycling, `perTick` patterns of how a HUD paces its frames.
struct Pacing {
    const char *name;
    std::vector<double> times;  // game time of each frame, in ticks
};

Pacing Steady(const char *name, double first, double framesPerTick, double until)
{
    Pacing pacing{name, {}};
    for (double t = first; t < until; t += 1.0 / framesPerTick)
        pacing.times.push_back(t);
    return pacing;
}

Pacing Uneven(const char *name, double first, double until, uint32_t seed, double mostTicks)
{
    Pacing pacing{name, {}};
    for (double t = first; t < until;) {
        pacing.times.push_back(t);
        seed = seed * 1664525u + 1013904223u;
        t += mostTicks * static_cast<double>(seed >> 8) / 16777216.0;
    }
    return pacing;
}

} // namespace

// A sweep that moves within a tick, at many frame paces: after the first rise within a tick
// the tracking takes each look's phase as unknown; every number it shows is within a second of
// the truth, and numbers come once the looks pin the length.
TEST_F(Tracking, ASweepDrawnFromTheGamesClock)
{
    const ClockSweep sweeps[] = {
        {100.3, 300.0, 1e9}, {100.7, 3000.0, 1e9}, {100.5, 1200.0, 400.0, 2.0}, {100.1, 2000.0, 500.0, 0.5},
    };
    for (const ClockSweep &sweep : sweeps) {
        const Pacing pacings[] = {
            Steady("15 frames a second", 100.9, 1.5, 1000.0),
            Steady("3 frames a tick", 100.95, 3.0, 1000.0),
            Steady("60 frames a second", 100.9, 6.0, 1000.0),
            Uneven("uneven, up to 2 ticks apart", 100.8, 1000.0, 7, 2.0),
            Uneven("uneven, two frames a tick at most", 100.8, 1000.0, 11, 0.5),
        };
        for (const Pacing &pacing : pacings) {
            tables = TrackingTables{};
            slot = ButtonSlot{};
            int numbers = 0;
            double worst = 0.0, firstNumber = 0.0;
            for (double time : pacing.times) {
                double left = sweep.TicksLeft(time);
                if (left <= 1.0)
                    break;
                Decision d = At(static_cast<uint32_t>(time), sweep.Share(time));
                // Until a share rises within a tick, such a sweep cannot be told from one that
                // steps per tick and moves at another rate.
                if (!d.numberDue || !tables.sweepMovesInTick)
                    continue;
                ++numbers;
                if (firstNumber == 0.0)
                    firstNumber = time;
                // Two frames at one phase or a tick's stand before the change could make
                // it known: the tick after the change is the add-on's to learn.
                if (time < sweep.changeAt || time > sweep.changeAt + 20.0)
                    worst = std::max(worst, std::fabs(d.ticksLeft - left));
            }
            std::string what = std::string(pacing.name) + ", " + std::to_string(static_cast<int>(sweep.ticks)) +
                               " ticks";
            EXPECT_EQ(tables.sweepMovesInTick, 1) << what;
            EXPECT_LT(worst, 9.0) << what << ": ticks off at worst";
            EXPECT_GT(numbers, 0) << what;
            EXPECT_LT(firstNumber, sweep.start + 150.0) << what << ": the first number";
        }
    }
}

// Where the sweep moves within a tick, a stand of a tick or two hidden in a gap between looks
// looks like their phases: a look after a longer gap begins a stretch of its own, and the
// length measured before stays until that stretch measures another.
TEST_F(Tracking, ALookAfterAGapBeginsAStretchWhereTheSweepMovesInATick)
{
    ClockSweep sweep{100.3, 400.0, 1e9};
    for (double time = 100.35; time < 140.0; time += 0.5)
        At(static_cast<uint32_t>(time), sweep.Share(time));
    float learned = TrackOf(7, 1)->ticksPerShare;
    ASSERT_NEAR(learned, 400.0f, 8.0f);
    // Frozen for two ticks while the squad was not shown, then back: nothing it could tell.
    double back = 160.6;
    Decision d = At(static_cast<uint32_t>(back), sweep.Share(back - 2.0));
    EXPECT_EQ(TrackOf(7, 1)->anchors[0].tick, 160u);
    EXPECT_EQ(TrackOf(7, 1)->steps, 0);
    EXPECT_EQ(TrackOf(7, 1)->ticksPerShare, learned);
    ASSERT_TRUE(d.numberDue);
    EXPECT_NEAR(d.ticksLeft, sweep.TicksLeft(back - 2.0), 8.0);
}

// The first rise within a tick forgets the lengths learned as if the sweep stepped per tick.
TEST_F(Tracking, TheFirstRiseWithinATickForgetsWhatWasLearnedPerTick)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);
    ASSERT_NEAR(RememberedLength(tables, 7), 400.0f, 0.05f);
    Decision d = At(102, 0.106f);
    EXPECT_EQ(tables.sweepMovesInTick, 1);
    EXPECT_EQ(RememberedLength(tables, 7), 0.0f);
    EXPECT_EQ(TrackOf(7, 1)->ticksPerShare, 0.0f);
    EXPECT_FALSE(d.numberDue);
    EXPECT_STREQ(d.status, "length not yet known: none");
}

// A length the looks allow only within a wide spread shows no number yet: its own status.
TEST_F(Tracking, ALengthNotYetSureShowsNoNumber)
{
    tables.sweepMovesInTick = 1;
    At(100, 0.1000f);
    At(101, 0.1030f);
    Decision d = At(103, 0.1080f);  // 400 ticks give or take a third: far more than a second
    EXPECT_FALSE(d.numberDue);
    EXPECT_STREQ(d.status, "length not yet sure: none");
    EXPECT_EQ(d.letter, 'u');
    EXPECT_GT(TrackOf(7, 1)->lengthSpread, 10.0f);
}

// The held number smooths an estimate that wavers at a whole second; a number that rests on
// another basis than the last is news, never held down: the sweep drawn again after counting
// on, the pair's own length after another squad's, a new rate.
TEST_F(Tracking, ANumberOnAnotherBasisIsNotHeldDown)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);  // squad 1: 400 ticks
    struct Case {
        const char *name;
        void (*before)(Tracking &);
        void (*after)(Tracking &);
    } cases[] = {
        {"the sweep drawn again after counting on",
         [](Tracking &t) {
             ButtonUpdate counted = t.Update(110, 0.0f);
             counted.reasons = UpdateReasons{true, false, false, false, -1.0f};
             DecideButton(t.tables, t.slot, counted);
         },
         [](Tracking &t) { t.At(111, 0.1275f); }},
        {"the pair's own length after another squad's",
         [](Tracking &t) {
             t.At(110, 0.20f, 7, 2);
             t.At(113, 0.21f, 7, 2);
         },
         [](Tracking &t) { t.At(116, 0.22f, 7, 2); }},
    };
    for (const Case &c : cases) {
        TrackingTables saved = tables;
        ButtonSlot savedSlot = slot;
        c.before(*this);
        slot.heldSeconds = 5;
        c.after(*this);
        EXPECT_EQ(slot.heldSeconds, 0) << c.name;
        tables = saved;
        slot = savedSlot;
    }
    // A finer measure of the same length is no news: the number stays held.
    At(103, 0.1075f);
    slot.heldSeconds = 36;
    At(104, 0.11f);
    EXPECT_EQ(slot.heldSeconds, 36);
}
