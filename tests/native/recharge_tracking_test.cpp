#include "recharge/recharge_tracking.h"
#include "recharge/number_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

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
        update.reasons = UpdateReasons{share > 0.0f, false, false, share > 0.0f ? share : -1.0f};
        update.lastCallShare = share > 0.0f ? share : -1.0f;
        update.tick = tick;
        update.nowMs = update.freshMs = (ms += 50);
        update.msPerTick = 100.0f;
        update.gameMs = tick * 100;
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

} // namespace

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
    EXPECT_FLOAT_EQ(r.gameShare, 0.4f);

    UpdateWatch noCalls{nullptr, 0, -1.0f, 0.0f};
    r = ReadUpdateReasons(unreported, noCalls);
    EXPECT_TRUE(r.readyHint);
    EXPECT_FALSE(r.recharging);
    EXPECT_EQ(r.gameShare, -1.0f);

    ReasonList empty{0, {}};
    r = ReadUpdateReasons(empty, watch);
    EXPECT_TRUE(r.readyHint);
    EXPECT_FALSE(r.recharging);
    EXPECT_EQ(r.gameShare, -1.0f);

    ReasonList listed{3, {0x5, 0xE, 3}};
    r = ReadUpdateReasons(listed, watch);
    EXPECT_TRUE(r.recharging);
    EXPECT_TRUE(r.locked);
    EXPECT_FALSE(r.readyHint);

    ReasonList beyond16{20, {}};
    beyond16.codes[15] = 0xD;
    EXPECT_TRUE(ReadUpdateReasons(beyond16, watch).recharging);
}

TEST_F(Tracking, WorkedExampleOfTheEstimate)
{
    // 400 ticks per share, share 0.25 at tick 1000; at tick 1004 with no share in range.
    At(900, 0.0001f);
    At(1000, 0.25f);
    RechargeTrack *track = const_cast<RechargeTrack *>(TrackOf(7, 1));
    ASSERT_NE(track, nullptr);
    track->ticksPerShare = 400.0f;
    track->movedTick = 1000;
    ButtonUpdate update = Update(1004, 0.0f);
    update.reasons = UpdateReasons{false, false, false, -1.0f};
    Decision decision = DecideButton(tables, slot, update);
    ASSERT_TRUE(decision.numberDue);
    EXPECT_FLOAT_EQ(decision.ticksLeft, 296.0f);
    EXPECT_EQ(slot.msLeft, 29600);
    EXPECT_EQ(slot.msLeftAt, 100400u);
    EXPECT_NEAR(decision.sweep, 0.26f, 1e-6);
    EXPECT_STREQ(decision.status, "sweep pushed");
    EXPECT_EQ(slot.exact, 1);
    EXPECT_EQ(slot.ready, 0);
}

TEST_F(Tracking, LearnsTheLengthAndRemembersItPerAbility)
{
    EXPECT_FALSE(At(100, 0.10f).numberDue) << "one share: no length yet";
    Decision second = At(120, 0.15f);  // 20 ticks for 0.05: 400 ticks per share
    EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f, 0.1f);
    EXPECT_NEAR(RememberedLength(tables, 7), 400.0f, 0.1f);
    ASSERT_TRUE(second.numberDue);
    EXPECT_NEAR(second.ticksLeft, 340.0f, 0.1f);
    EXPECT_STREQ(second.status, "number");

    // Another squad with the same ability: a number from its first share.
    Decision other = At(130, 0.50f, 7, 2);
    ASSERT_TRUE(other.numberDue);
    EXPECT_NEAR(other.ticksLeft, 200.0f, 0.1f);
    // A different ability learns nothing from it.
    EXPECT_FALSE(At(130, 0.50f, 8, 2).numberDue);
}

TEST_F(Tracking, RestartRules)
{
    At(100, 0.30f);
    At(110, 0.325f);  // 400 ticks per share: 0.35 expected at tick 120
    struct Case {
        const char *name;
        uint32_t tick;
        float share;
        bool restarts;
    } cases[] = {
        {"fell to 0.20", 111, 0.20f, true},
        {"fell by 0.001", 111, 0.324f, false},
        {"ran ahead by more than 0.03", 120, 0.35f + 0.031f, true},
        {"ahead by less than 0.03", 120, 0.35f + 0.029f, false},
        {"as fast as the known length", 120, 0.35f, false},
        {"fell behind by more than 0.03 (started again unseen)", 120, 0.35f - 0.031f, true},
        {"behind by less than 0.03", 120, 0.35f - 0.02f, false},
        {"far behind: another recharge since", 400, 0.50f, true},
    };
    for (const Case &c : cases) {
        TrackingTables saved = tables;
        ButtonSlot savedSlot = slot;
        slot.heldSeconds = 5;
        At(c.tick, c.share);
        EXPECT_EQ(TrackOf(7, 1)->firstTick == c.tick, c.restarts) << c.name;
        EXPECT_EQ(slot.heldSeconds, c.restarts ? 0 : 5) << c.name << ": the held number cleared only by a restart";
        if (c.restarts) {
            EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f, 0.1f) << c.name << ": the learned length kept";
        }
        tables = saved;
        slot = savedSlot;
    }
}

TEST_F(Tracking, ARechargeStartedAgainUnseenIsRightAtOnce)
{
    At(100, 0.20f);
    At(140, 0.30f);  // 400 ticks per share
    // Not shown for 300 ticks: that recharge ended and another began; back at 0.50.
    Decision back = At(440, 0.50f);
    ASSERT_TRUE(back.numberDue);
    EXPECT_NEAR(back.ticksLeft, 200.0f, 0.5f) << "the learned length kept";
    EXPECT_NEAR(RememberedLength(tables, 7), 400.0f, 0.5f);
    Decision next = At(441, 0.5025f);
    EXPECT_NEAR(next.ticksLeft, 199.0f, 0.5f);
}

TEST_F(Tracking, AStandTeachesNoLength)
{
    At(100, 0.10f);
    At(101, 0.1025f);  // 400 ticks per share, 359 ticks left
    // The game holds the recharge still for 30 ticks: the number stays where the truth is
    // until the stand hides it, and nothing is learned.
    for (uint32_t tick = 102; tick <= 131; ++tick) {
        Decision d = At(tick, 0.1025f);
        EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f, 0.1f) << "tick " << tick;
        if (tick - 101 <= 15)
            EXPECT_NEAR(d.ticksLeft, 359.0f, 0.1f) << "tick " << tick;
        else
            EXPECT_STREQ(d.status, "share not moving: none") << "tick " << tick;
    }
    slot.heldSeconds = 36;
    // Moving again: the stretch starts afresh there, the length stays, the held number too.
    Decision moving = At(132, 0.105f);
    EXPECT_EQ(TrackOf(7, 1)->firstTick, 132u);
    EXPECT_EQ(slot.heldSeconds, 36);
    ASSERT_TRUE(moving.numberDue);
    EXPECT_NEAR(moving.ticksLeft, 358.0f, 0.1f);
    At(140, 0.125f);
    EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f, 0.5f) << "learned from the stretch after the stand";
    EXPECT_NEAR(RememberedLength(tables, 7), 400.0f, 0.5f) << "another squad inherits the true length";
}

TEST_F(Tracking, ASlowSweepIsNoStand)
{
    // An hour: 0.0001 of a share every 3.6 ticks; a sample every tick.
    for (uint32_t tick = 100; tick <= 160; ++tick)
        At(tick, 0.2f + static_cast<float>(tick - 100) / 36000.0f);
    EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 36000.0f, 400.0f);
    EXPECT_EQ(TrackOf(7, 1)->firstTick, 100u) << "one stretch throughout";
}

TEST_F(Tracking, KnownLengthOf400From030To036In10TicksRestarts)
{
    At(100, 0.20f);
    At(140, 0.30f);  // 400 ticks per share
    EXPECT_NEAR(TrackOf(7, 1)->ticksPerShare, 400.0f, 0.5f);
    TrackingTables saved = tables;
    At(150, 0.36f);
    EXPECT_EQ(TrackOf(7, 1)->firstTick, 150u) << "0.36 > 0.30 + 10/400 + 0.03";
    tables = saved;
    At(150, 0.35f);
    EXPECT_EQ(TrackOf(7, 1)->firstTick, 100u);
}

TEST_F(Tracking, OutcomesAndTheirStatuses)
{
    At(100, 0.10f);
    At(120, 0.15f);
    struct Case {
        const char *name;
        void (*change)(ButtonUpdate &);
        bool numberDue;
        const char *status;
        char letter;
    } cases[] = {
        {"locked with a share", [](ButtonUpdate &u) { u.reasons = UpdateReasons{true, true, false, 0.16f}; }, false,
         "locked (reason 3): none", 'l'},
        {"a usable ability button", [](ButtonUpdate &u) { u.enabled = true; }, false, "none", 'n'},
        {"remembered, host reports none", [](ButtonUpdate &u) { u.reasons = UpdateReasons{false, false, false, -1.0f}; },
         true, "number (remembered)", 'n'},
        {"the host's sweep agrees", [](ButtonUpdate &) {}, true, "number", 'n'},
        {"the host's sweep disagrees", [](ButtonUpdate &u) { u.lastCallShare = 0.05f; }, true, "sweep pushed", 's'},
        {"ready hint: no push", [](ButtonUpdate &u) {
             u.lastCallShare = 0.05f;
             u.reasons.readyHint = true;
         },
         true, "number", 'n'},
    };
    for (const Case &c : cases) {
        TrackingTables saved = tables;
        ButtonSlot savedSlot = slot;
        ButtonUpdate update = Update(121, 0.1525f);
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

TEST_F(Tracking, GlobalSlotIgnoresTheEnabledByte)
{
    At(100, 0.10f);
    At(120, 0.15f);
    ButtonUpdate update = Update(121, 0.1525f);
    update.slot = 18;
    update.enabled = true;
    EXPECT_TRUE(DecideButton(tables, slot, update).numberDue);
}

TEST_F(Tracking, ShareNotMovingForMoreThan15Ticks)
{
    At(100, 0.10f);
    At(120, 0.15f);
    At(130, 0.15f);
    EXPECT_TRUE(At(135, 0.15f).numberDue) << "15 ticks without movement";
    Decision stopped = At(136, 0.15f);
    EXPECT_FALSE(stopped.numberDue);
    EXPECT_STREQ(stopped.status, "share not moving: none");
    EXPECT_EQ(stopped.letter, 's');
}

TEST_F(Tracking, HalfATickLeftOrLessShowsNothing)
{
    At(100, 0.10f);
    At(120, 0.15f);
    // 400 ticks per share: 0.9988 leaves 0.48 ticks, 0.9985 leaves 0.6.
    TrackingTables saved = tables;
    Decision d = At(121, 0.9988f);
    EXPECT_FALSE(d.numberDue);
    EXPECT_NEAR(d.ticksLeft, 0.48f, 0.001f);
    tables = saved;
    EXPECT_TRUE(At(121, 0.9985f).numberDue);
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

TEST(RememberedDurations, OverwriteByAbilityWhenFull)
{
    TrackingTables tables{};
    for (uint32_t ability = 1; ability <= kRememberedCount; ++ability)
        RememberLength(tables, ability, static_cast<float>(ability));
    RememberLength(tables, 5, 55.0f);
    EXPECT_EQ(RememberedLength(tables, 5), 55.0f);
    EXPECT_EQ(tables.rememberedCount, kRememberedCount);
    RememberLength(tables, 100, 9.0f);  // 100 mod 48 = 4
    EXPECT_EQ(RememberedLength(tables, 100), 9.0f);
    EXPECT_EQ(tables.remembered[4].ability, 100u);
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
    slots[2].places[0] = NumberPlace{&movie, 12, 1, 1};
    slots[2].places[1] = NumberPlace{&other, 0, 1, 1};
    slots[20].places[3] = NumberPlace{&movie, 5, 1, 1};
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
    RechargeTrack *track = const_cast<RechargeTrack *>(TrackOf(7, 1));
    ASSERT_NE(track, nullptr);
    track->ticksPerShare = 1e9f;
    ButtonUpdate update = Update(101, 0.0f);
    update.reasons = UpdateReasons{true, false, false, -1.0f};
    Decision d = DecideButton(tables, slot, update);
    EXPECT_GT(d.ticksLeft, 8e8f);
    EXPECT_EQ(slot.msLeft, kTooLongMs);
    EXPECT_EQ(SecondsFromMs(RemainingMs(slot, MatchNow{true, slot.msLeftAt, 101, 100.0f})), 0);
}
