#include "tracking_fixture.h"

#include "recharge/drawing/number_estimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>


TEST(TrackingKey, FnvMixOfAbilityKindAndOwnerNeverZero)
{
    uint32_t expected = ((((7u * 0x9E3779B1u) ^ 2u) * 0x01000193u) ^ 0xABCDu) * 0x01000193u | 1u;
    EXPECT_EQ(TrackingKey(7, 2, 0xABCD), expected);
    EXPECT_NE(TrackingKey(0, 0, 0), 0u);
    EXPECT_EQ(TrackingKey(0, 0, 0) & 1u, 1u);
    EXPECT_NE(TrackingKey(7, 0, 1), TrackingKey(7, 1, 1));
    EXPECT_NE(TrackingKey(7, 0, 1), TrackingKey(7, 0, 2));
    const uint32_t owners[3] = {10, 20, 30};
    EXPECT_EQ(OwnerOfKind(0, owners), 10u);
    EXPECT_EQ(OwnerOfKind(2, owners), 30u);
    EXPECT_EQ(OwnerOfKind(3, owners), 0u);
}

TEST(UpdateReasons, FromTheHostsListOrFromItsSweep)
{
    UpdateWatch watch{nullptr, 2, 0.4f, 0.4f};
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
    update.reasons = UpdateReasons{false, false, false, false, -1.0f, false};
    Decision decision = DecideButton(tables, slot, update);
    ASSERT_TRUE(decision.numberDue);
    EXPECT_NEAR(decision.ticksLeft, 296.0f, 0.05f);
    EXPECT_EQ(slot.msLeft / 10, 2960);
    EXPECT_EQ(slot.msLeftAt, 100400u);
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
    EXPECT_NEAR(OwnLength(TrackOf(7, 1)), 400.0f, 0.1f);
    EXPECT_NEAR(TaughtLength(tables, 7), 400.0f, 0.1f);
    ASSERT_TRUE(third.numberDue);
    EXPECT_NEAR(third.ticksLeft, 358.0f, 0.1f);
    EXPECT_STREQ(third.status, "number");

    // Another squad with the same ability: a number from its first share.
    Decision other = At(130, 0.50f, 7, 2);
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
        EXPECT_EQ(track->lineTick, c.firstTick) << c.name;
        EXPECT_EQ(track->lineSteps, c.steps) << c.name;
        EXPECT_NEAR(OwnLength(track), 400.0f, 0.05f) << c.name << ": the length learned is kept";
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
        EXPECT_NEAR(OwnLength(TrackOf(7, 1)), 600.0f, 0.05f) << "gaps " << gaps[0] << "," << gaps[1];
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
    ASSERT_TRUE(back.numberDue);
    EXPECT_NEAR(back.ticksLeft, 200.0f, 0.5f) << "the drawn share and the learned length";
    // A little behind where the one before would be: the drawn share decides all the same.
    Decision behind = At(430, 0.56f);
    ASSERT_TRUE(behind.numberDue);
    EXPECT_NEAR(behind.ticksLeft, 176.0f, 0.5f);
    EXPECT_NEAR(TaughtLength(tables, 7), 400.0f, 0.5f);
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
        EXPECT_NEAR(OwnLength(TrackOf(7, 1)), 400.0f, 0.1f) << "tick " << tick;
        if (tick - 102 <= kStandTicks)
            EXPECT_NEAR(d.ticksLeft, 358.0f, 0.1f) << "tick " << tick;
        else
            EXPECT_STREQ(d.status, "share not moving: none") << "tick " << tick;
    }
    // Moving again: a stretch of its own from there; the number at once from the drawn share.
    Decision moving = At(133, 0.1075f);
    EXPECT_EQ(TrackOf(7, 1)->lineTick, 133u);
    ASSERT_TRUE(moving.numberDue);
    EXPECT_NEAR(moving.ticksLeft, 357.0f, 0.1f);
    At(134, 0.11f);
    At(135, 0.1125f);
    EXPECT_NEAR(OwnLength(TrackOf(7, 1)), 400.0f, 0.5f) << "learned from the stretch after the stand";
    EXPECT_NEAR(TaughtLength(tables, 7), 400.0f, 0.5f) << "another squad inherits the true length";
}

TEST_F(Tracking, ASlowSweepIsNoStand)
{
    // An hour: 1/36000 of a share a tick, a look every tick.
    for (uint32_t tick = 100; tick <= 160; ++tick)
        At(tick, 0.2f + static_cast<float>(tick - 100) / 36000.0f);
    EXPECT_NEAR(OwnLength(TrackOf(7, 1)), 36000.0f, 400.0f);
    EXPECT_EQ(TrackOf(7, 1)->lineTick, 100u) << "one stretch throughout";
}

// A coarser measure that agrees only narrows the length to what both allow: it never widens
// it, nor moves it off the finer one.
TEST_F(Tracking, ACoarserMeasureThatAgreesOnlyNarrowsTheLength)
{
    for (uint32_t tick = 100; tick <= 140; ++tick)
        At(tick, 0.1f + static_cast<float>(tick - 100) / 400.0f);
    LengthRange learned = TrackOf(7, 1)->own;
    EXPECT_NEAR(Middle(learned), 400.0, 0.01);
    // Another recharge whose first steps measure a little off, within their rounding.
    At(200, 0.01f);
    At(201, 0.0125f);
    At(202, 0.0150002f);
    LengthRange after = TrackOf(7, 1)->own;
    EXPECT_GE(after.low, learned.low);
    EXPECT_LE(after.high, learned.high);
    EXPECT_TRUE(after.low <= 400.0 && 400.0 <= after.high);
    EXPECT_NEAR(TaughtLength(tables, 7), 400.0, 0.01);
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
        EXPECT_NEAR(OwnLength(TrackOf(7, 1)), 400.0f, 0.05f) << rate << ": one look off the line shows nothing yet";
        EXPECT_TRUE(first.numberDue);
        At(128, shareAt(128));
        Decision third = At(132, shareAt(132));
        EXPECT_NEAR(OwnLength(TrackOf(7, 1)), 400.0f / rate, 0.05f) << rate << ": two agreeing steps";
        ASSERT_TRUE(third.numberDue) << rate;
        EXPECT_NEAR(third.ticksLeft, (1.0f - shareAt(132)) * 400.0f / rate, 0.05f) << rate;
        EXPECT_NEAR(TaughtLength(tables, 7), 400.0f, 0.05f) << rate << ": the other squads keep theirs";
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
    EXPECT_NEAR(OwnLength(TrackOf(7, 2)), 300.0f, 0.05f);
    EXPECT_NEAR(OwnLength(TrackOf(7, 1)), 400.0f, 0.05f);
    EXPECT_NEAR(TaughtLength(tables, 7), 400.0f, 0.05f);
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
    struct Case {
        const char *name;
        void (*change)(ButtonUpdate &);
        bool numberDue;
        const char *status;
        char letter;
    } cases[] = {
        {"locked with a share", [](ButtonUpdate &u) { u.reasons = UpdateReasons{true, true, false, false, 0.1075f, false}; },
         false, "locked (reason 3): none", 'l'},
        {"a usable ability button", [](ButtonUpdate &u) { u.enabled = true; }, false, "none", 'n'},
        {"remembered, host reports none",
         [](ButtonUpdate &u) { u.reasons = UpdateReasons{false, false, false, false, -1.0f, false}; }, true,
         "number (remembered)", 'n'},
        {"recharging, no sweep drawn", [](ButtonUpdate &u) { u.reasons = UpdateReasons{true, false, false, false, -1.0f, false}; },
         true, "number", 'n'},
        {"the host says nothing recharges",
         [](ButtonUpdate &u) { u.reasons = UpdateReasons{false, false, false, true, -1.0f, false}; }, false, "none", 'n'},
        {"the host's sweep agrees", [](ButtonUpdate &) {}, true, "number", 'n'},
        {"the host's sweep disagrees", [](ButtonUpdate &u) { u.lastCallShare = 0.05f; }, true, "sweep pushed", 's'},
        {"ready hint: no push",
         [](ButtonUpdate &u) {
             u.lastCallShare = 0.05f;
             u.reasons.readyHint = true;
         },
         true, "number", 'n'},
    };
    for (const Case &c : cases) {
        TrackingTables saved = tables;
        ButtonSlot savedSlot = slot;
        ButtonUpdate update = Update(103, 0.1075f);
        c.change(update);
        Decision d = DecideButton(tables, slot, update);
        EXPECT_EQ(d.numberDue, c.numberDue) << c.name;
        EXPECT_STREQ(d.status, c.status) << c.name;
        EXPECT_EQ(d.letter, c.letter) << c.name;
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
    ButtonUpdate ended = Update(110, 0.0f);
    ended.reasons = UpdateReasons{false, false, false, true, -1.0f, false};
    EXPECT_FALSE(DecideButton(tables, slot, ended).numberDue);
    EXPECT_EQ(slot.heldSeconds, 0) << "no number held over the next recharge";
    ButtonUpdate later = Update(120, 0.0f);
    later.reasons = UpdateReasons{true, false, false, false, -1.0f, false};
    EXPECT_FALSE(DecideButton(tables, slot, later).numberDue) << "nothing to count on";
    Decision again = At(121, 0.0025f);
    ASSERT_TRUE(again.numberDue);
    EXPECT_NEAR(again.ticksLeft, 399.0f, 0.1f);
}

TEST_F(Tracking, NoCountingOnFromASweepSeenStanding)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);
    At(103, 0.105f);  // stood
    ButtonUpdate missing = Update(104, 0.0f);
    missing.reasons = UpdateReasons{true, false, false, false, -1.0f, false};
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
    update.slot = 18;
    update.enabled = true;
    EXPECT_TRUE(DecideButton(tables, slot, update).numberDue);
}

TEST_F(Tracking, ShareNotMovingForMoreThan15Ticks)
{
    At(100, 0.10f);
    At(101, 0.1025f);
    At(102, 0.105f);
    for (uint32_t tick = 103; tick < 117; tick += 2)
        At(tick, 0.105f);  // seen standing, a look every other tick
    EXPECT_TRUE(At(117, 0.105f).numberDue) << "15 ticks without movement";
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
    EXPECT_NEAR(d.ticksLeft, 0.48f, 0.001f);
    tables = saved;
    EXPECT_TRUE(At(103, 0.9985f).numberDue);
}

TEST_F(Tracking, NoTrackAndNoShareIsNone)
{
    Decision d = At(100, 0.0f);
    EXPECT_FALSE(d.numberDue);
    EXPECT_STREQ(d.status, "none");
    EXPECT_EQ(slot.ready, 1);
    EXPECT_EQ(slot.key, TrackingKey(7, 0, 1));
    EXPECT_EQ(TrackOf(7, 1), nullptr) << "no track made without a share";
}

TEST_F(Tracking, AFullTableReplacesTheLeastRecentlyUsedTrack)
{
    for (uint32_t owner = 1; owner <= kTrackCount; ++owner)
        At(100, 0.2f, 7, owner);
    At(101, 0.21f, 7, 1);  // owner 1 used again: owner 2 is now the oldest
    At(102, 0.3f, 7, 500);
    EXPECT_NE(TrackOf(7, 500), nullptr);
    EXPECT_EQ(TrackOf(7, 2), nullptr);
    EXPECT_NE(TrackOf(7, 1), nullptr);
}

// An ability remembers what the stretches that agree on a length allow together, and a second
// length for those that do not; a third takes the place of the one fewer stretches taught.
TEST(RememberedDurations, NarrowedByAgreeingStretchesASecondLengthAndOverwrittenByAbilityWhenFull)
{
    TrackingTables tables{};
    int32_t voted = 0;
    auto teach = [&](uint32_t ability, double low, double high, bool newStretch = true) {
        if (newStretch)
            voted = 0;
        RememberLength(tables.remembered, ability, LengthRange{low, high}, &voted);
    };
    for (uint32_t ability = 1; ability <= kRememberedCount; ++ability)
        teach(ability, ability - 0.5, ability + 0.5);
    const RememberedDuration &five = *RememberedFor(tables.remembered, 5);
    teach(5, 4.9, 5.3);
    EXPECT_DOUBLE_EQ(five.lengths[0].range.low, 4.9);
    EXPECT_DOUBLE_EQ(five.lengths[0].range.high, 5.3);
    EXPECT_EQ(five.lengths[0].votes, 2);
    teach(5, 5.2, 5.6, false);
    EXPECT_DOUBLE_EQ(five.lengths[0].range.low, 5.2) << "narrowed again by the same stretch";
    EXPECT_EQ(five.lengths[0].votes, 2) << "one vote a stretch";
    teach(5, 9.0, 9.02);
    EXPECT_DOUBLE_EQ(TaughtLength(tables, 5), 5.25) << "another length beside it";
    EXPECT_DOUBLE_EQ(Middle(five.lengths[1].range), 9.01);
    uint32_t second = five.lengths[1].generation;
    teach(5, 9.01, 9.015);
    teach(5, 9.01, 9.015);
    EXPECT_DOUBLE_EQ(TaughtLength(tables, 5), 9.0125) << "taught by more stretches";
    teach(5, 20.0, 20.1);
    EXPECT_DOUBLE_EQ(Middle(five.lengths[0].range), 20.05) << "a third replaces the one fewer taught";
    EXPECT_NE(five.lengths[0].generation, second);
    EXPECT_EQ(tables.remembered.count, kRememberedCount);
    teach(100, 9.0, 9.02);  // 100 mod 48 = 4
    EXPECT_DOUBLE_EQ(TaughtLength(tables, 100), 9.01);
    EXPECT_EQ(tables.remembered.entries[4].ability, 100u);
}

TEST(NewMatch, TickFallingByMoreThanTen)
{
    EXPECT_TRUE(NewMatchBegun(3, 5000));
    EXPECT_FALSE(NewMatchBegun(4991, 5000));
    EXPECT_FALSE(NewMatchBegun(4990, 5000));
    EXPECT_TRUE(NewMatchBegun(4989, 5000));
    EXPECT_FALSE(NewMatchBegun(6000, 5000));
}

TEST(NewMatch, ForgetsEverythingAndMarksVisibleNumbers)
{
    ButtonSlot slots[kSlotCount]{};
    TrackingTables tables{};
    int movie = 0, other = 0;
    slots[2].places[0] = NumberPlace{&movie, 12, 0, 1, 1, 1, 0, {}, nullptr};
    slots[2].places[1] = NumberPlace{&other, 0, 0, 1, 1, 1, 0, {}, nullptr};
    slots[20].places[3] = NumberPlace{&movie, 5, 0, 1, 1, 1, 0, {}, nullptr};
    slots[2].widget = &movie;
    slots[2].exact = 1;
    slots[2].heldSeconds = 12;
    tables.tracks[0].key = 9;
    tables.remembered.count = 3;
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
    EXPECT_EQ(tables.remembered.count, 0);
}

TEST_F(Tracking, ALengthFarBeyondAnHourShowsNothing)
{
    // A sweep that barely moved over many ticks: a billion ticks per share, 90 million left,
    // which as milliseconds do not fit a 32-bit integer.
    At(100, 0.10f);
    RechargeTrack *track = const_cast<RechargeTrack *>(TrackOf(7, 1));
    ASSERT_NE(track, nullptr);
    track->own = LengthRange{1e9, 1e9};
    ButtonUpdate update = Update(101, 0.0f);
    update.reasons = UpdateReasons{true, false, false, false, -1.0f, false};
    Decision d = DecideButton(tables, slot, update);
    EXPECT_GT(d.ticksLeft, 8e8f);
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
        tables = TrackingTables{};
        slot = ButtonSlot{};
        float step = 1.0f / c.ticksPerShare;
        At(100, 0.2f);
        At(101, 0.2f + step);
        ButtonUpdate update = Update(102, 0.2f + 2 * step);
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
    update.lastCallShare = 0.05f;
    update.drawing = false;
    Decision d = DecideButton(tables, slot, update);
    EXPECT_TRUE(d.numberDue);
    EXPECT_FALSE(d.sweepPush);
    EXPECT_STREQ(d.status, "number");
    EXPECT_EQ(slot.exact, 1) << "the slot followed";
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
             counted.reasons = UpdateReasons{true, false, false, false, -1.0f, false};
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

// The game draws 0.0 while it reports the recharge: the first look of a new one. The recharge
// before is over, nothing of it is pushed, and a length learned gives the full time.
TEST_F(Tracking, ARestartDrawnAtZero)
{
    struct Case {
        const char *what;
        uint32_t tick;  // the last look before the restart
        bool movesInTick;
    } cases[] = {{"at its end", 394, false}, {"half way", 249, false}, {"half way, from the clock", 249, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tables = TrackingTables{};
        slot = ButtonSlot{};
        tables.sweepMovesInTick = c.movesInTick;
        for (uint32_t tick = 100; tick < 160; ++tick)
            At(tick, static_cast<float>(tick - 99) / 300.0f);
        At(c.tick, static_cast<float>(c.tick - 99) / 300.0f);
        ButtonUpdate restart = Update(c.tick + 1, 0.0f);
        restart.reasons = UpdateReasons{true, false, false, false, -1.0f, true};
        restart.lastCallShare = 0.0f;
        Decision d = DecideButton(tables, slot, restart);
        ASSERT_TRUE(d.numberDue) << d.status;
        EXPECT_NEAR(d.ticksLeft, 300.0f, 3.0f);
        EXPECT_FALSE(d.sweepPush);
        Decision next = At(c.tick + 2, 1.0f / 300.0f);
        EXPECT_NEAR(next.ticksLeft, 299.0f, 3.0f);
    }
}

TEST(UpdateReasons, AZeroDrawnForARechargeIsItsStart)
{
    ReasonList recharging{1, {0xD}};
    EXPECT_TRUE(ReadUpdateReasons(recharging, UpdateWatch{nullptr, 1, 0.0f, 0.0f}).startDrawn);
    EXPECT_FALSE(ReadUpdateReasons(recharging, UpdateWatch{nullptr, 0, -1.0f, 0.0f}).startDrawn) << "no sweep drawn";
    EXPECT_FALSE(ReadUpdateReasons(recharging, UpdateWatch{nullptr, 2, 0.0f, 0.3f}).startDrawn) << "a share drawn";
    ReasonList empty{0, {}};
    EXPECT_FALSE(ReadUpdateReasons(empty, UpdateWatch{nullptr, 1, 0.0f, 0.0f}).startDrawn) << "a usable button";
}

// The simulation went on by a tick while the host drew the sweep: the share may be of either
// tick, so a higher share in the next frame of that tick is no rise within a tick, and the
// numbers stay as they were.
TEST_F(Tracking, ATickThatChangedWhileTheHostDrew)
{
    for (uint32_t tick = 100; tick < 120; ++tick)
        At(tick, static_cast<float>(tick - 99) / 300.0f);
    ButtonUpdate during = Update(121, 21.0f / 300.0f);  // the share of tick 120, read at 121
    during.ticksDuring = 1;
    DecideButton(tables, slot, during);
    Decision next = At(121, 22.0f / 300.0f);
    EXPECT_EQ(tables.sweepMovesInTick, 0);
    ASSERT_TRUE(next.numberDue);
    EXPECT_NEAR(next.ticksLeft, 278.0f, 0.1f);
    EXPECT_NEAR(OwnLength(TrackOf(7, 1)), 300.0, 0.05);
}

// The tick count wraps after 49.7 days: the tracks used before the wrap are the oldest, and the
// pairs on screen after it keep theirs.
TEST_F(Tracking, TheLeastUsedTrackAfterTheTickCountWrapped)
{
    ms = 0xFFFFF000u;
    for (uint32_t owner = 1; owner <= kTrackCount; ++owner)
        At(100, 0.2f, 7, owner);
    ms = 100;
    for (uint32_t owner = 1; owner <= 10; ++owner)
        At(101, 0.21f, 7, owner);
    for (uint32_t owner = 500; owner < 510; ++owner) {
        At(102, 0.3f, 7, owner);
        for (uint32_t onScreen = 1; onScreen <= 10; ++onScreen)
            ASSERT_NE(TrackOf(7, onScreen), nullptr) << "owner " << onScreen << " evicted for " << owner;
    }
    EXPECT_EQ(TrackOf(7, 11), nullptr);
}

// One look a tick at phases that differ: off every exact line one after the other, yet on one
// line within a tick's phase. The game draws the sweep from its clock; a length learned while
// the phases stood alike is bounded again within a tick's phase, not forgotten.
TEST_F(Tracking, LooksOffEveryExactLineTellASweepFromTheClock)
{
    for (uint32_t tick = 100; tick < 110; ++tick)
        At(tick, static_cast<float>((tick + 0.25 - 99.5) / 300.0));
    ASSERT_NEAR(OwnLength(TrackOf(7, 1)), 300.0, 0.05);
    const double phases[] = {0.7, 0.1, 0.55, 0.9, 0.3, 0.8, 0.05, 0.6, 0.45, 0.2};
    for (int i = 0; i < 7; ++i)
        At(110 + i, static_cast<float>((110 + i + phases[i] - 99.5) / 300.0));
    EXPECT_EQ(tables.sweepMovesInTick, 0) << "seven might be changes of course";
    for (int i = 7; i < 10 && !tables.sweepMovesInTick; ++i)
        At(110 + i, static_cast<float>((110 + i + phases[i] - 99.5) / 300.0));
    EXPECT_EQ(tables.sweepMovesInTick, 1);
    const RechargeTrack *track = TrackOf(7, 1);
    EXPECT_TRUE(track->own.low <= 300.0 && 300.0 <= track->own.high)
        << track->own.low << " to " << track->own.high;
}
