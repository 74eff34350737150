// The tracking where the game draws the sweep from its clock, so that it moves between the
// frames of one tick and a look's phase within its tick is unknown: every look counts, a number
// comes as soon as the looks pin it, and none that the pair's own looks contradict.
#include "looks_tell.h"
#include "tracking_fixture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// A recharge drawn from the game's clock: the elapsed part at game time t (in ticks), at its
// own rate up to `changeAt` and `rate` times as fast after it.
struct ClockSweep {
    double start;
    double ticks;  // a full recharge at the first rate
    double changeAt = 1e9;
    double rate = 1.0;

    double Elapsed(double time) const  // in ticks of the first rate
    {
        double before = std::min(time, changeAt) - start;
        return before + (time > changeAt ? (time - changeAt) * rate : 0.0);
    }
    float Share(double time) const { return static_cast<float>(Elapsed(time) / ticks); }
    double TicksLeft(double time) const { return (ticks - Elapsed(time)) / (time > changeAt ? rate : 1.0); }
};

// Game times of the frames of a HUD at a pace: evenly at `perTick` frames a tick, or at random
// gaps of up to `mostGap` ticks.
std::vector<double> FrameTimes(double first, double until, double perTick, double mostGap, uint32_t seed)
{
    std::vector<double> times;
    std::mt19937 random(seed);
    for (double t = first; t < until;) {
        times.push_back(t);
        t += perTick > 0 ? 1.0 / perTick : mostGap * static_cast<double>(random() >> 8) / 16777216.0;
    }
    return times;
}

struct SweepFromClock : Tracking {
    SweepFromClock() { tables.sweepMovesInTick = 1; }
    Decision Look(double time, const ClockSweep &sweep, uint32_t owner = 1)
    {
        return At(static_cast<uint32_t>(time), sweep.Share(time), 7, owner);
    }
};

} // namespace

// Recharges of 30 s and 5 minutes at many frame paces: every number within a second of the
// truth, and a number on every frame where the looks so far pin the time left within half a
// second (the add-on shows one within 0.7 s).
TEST_F(SweepFromClock, ANumberAsSoonAsTheLooksPinIt)
{
    struct Pace {
        const char *name;
        double perTick, mostGap;
    } paces[] = {{"15 frames a second", 1.5, 0}, {"60 frames a second", 6.0, 0},  {"random, two a tick", 0, 1.0},
                 {"random, up to a tick", 0, 2.0}, {"random, up to 14 ticks", 0, 14.0}};
    for (double ticks : {300.0, 3000.0}) {
        for (const Pace &pace : paces) {
            SCOPED_TRACE(std::string(pace.name) + ", " + std::to_string(static_cast<int>(ticks)) + " ticks");
            tables = TrackingTables{};
            tables.sweepMovesInTick = 1;
            slot = ButtonSlot{};
            ClockSweep sweep{100.37, ticks};
            LooksTell tell;
            int due = 0, blank = 0, numbers = 0;
            for (double time : FrameTimes(100.5, 100.37 + ticks - 1.0, pace.perTick, pace.mostGap, 9)) {
                Decision d = Look(time, sweep);
                tell.Look(static_cast<uint32_t>(time), sweep.Share(time));
                if (tell.Pins(500.0)) {
                    ++due;
                    blank += !d.numberDue;
                }
                if (!d.numberDue)
                    continue;
                ++numbers;
                ASSERT_NEAR(d.ticksLeft, sweep.TicksLeft(time), 10.0) << "at " << time;
            }
            EXPECT_GT(numbers, 0);
            EXPECT_EQ(blank, 0) << "of " << due << " frames the looks pin";
        }
    }
}

// A 3.8 s recharge seen at ticks 18, 28 and 29: the three looks bound the length to 34.6 to
// 41.5 ticks, whatever lies between them, and give a number.
TEST_F(SweepFromClock, EveryLookCountsAcrossAGap)
{
    At(18, 0.0066f);
    At(28, 0.2697f);
    Decision d = At(29, 0.2961f);
    const RechargeTrack *track = TrackOf(7, 1);
    EXPECT_NEAR(track->own.low, 34.54, 0.01);
    EXPECT_NEAR(track->own.high, 41.45, 0.01);
    ASSERT_TRUE(d.numberDue) << d.status;
    EXPECT_NEAR(d.ticksLeft, 26.75, 0.05) << "2.7 s left, give or take a quarter of a second";
}

// A 5.1 s recharge stands still from tick 248, between two looks in tick 247 and one at 249,
// the looks before a gap pinning its length: the look at 249 lies off their line, and the
// number stays where the stand holds it.
TEST_F(SweepFromClock, AStandBetweenLooksAfterAGap)
{
    ClockSweep sweep{227.9, 51.0};
    for (double time : {228.4, 231.6, 234.1, 237.8, 240.3, 247.2, 247.7})
        Look(time, sweep);
    float held = sweep.Share(248.0);
    Decision d = At(249, held);
    ASSERT_TRUE(d.numberDue) << d.status;
    EXPECT_NEAR(d.ticksLeft, sweep.TicksLeft(248.0), 7.0);
    Decision later = At(253, held);
    EXPECT_TRUE(!later.numberDue || std::fabs(later.ticksLeft - sweep.TicksLeft(248.0)) <= 7.0);
}

// A squad whose 13.0 s recharge is shorter than the 18.2 s another squad taught its ability:
// the taught length serves its first looks only while they allow it; then the squad shows
// none until its own looks pin it, and the other squads keep the taught one.
TEST_F(SweepFromClock, AnotherSquadsLengthOnlyWhileTheLooksAllowIt)
{
    ClockSweep taught{100.2, 182.0};
    for (double time = 100.6; time < 270.0; time += 0.7)
        Look(time, taught);
    ASSERT_NEAR(TaughtLength(tables, 7), 182.0, 2.0);
    ClockSweep own{797.4, 130.0};
    LooksTell tell;
    int numbers = 0;
    for (double time : {798.3, 801.7, 805.2, 809.9, 820.5, 832.1, 841.6}) {
        Decision d = Look(time, own, 2);
        tell.Look(static_cast<uint32_t>(time), own.Share(time));
        if (!d.numberDue || tell.Allows(182.0))
            continue;
        ++numbers;
        EXPECT_NEAR(d.ticksLeft, own.TicksLeft(time), 7.0) << "at " << time;
    }
    EXPECT_GT(numbers, 0) << "its own looks pin it by the last";
    ClockSweep third{900.3, 182.0};
    Decision d = Look(900.8, third, 3);
    ASSERT_TRUE(d.numberDue);
    EXPECT_NEAR(d.ticksLeft, third.TicksLeft(900.8), 7.0) << "a third squad takes the taught length";
}

// A modifier changes a 4:26 recharge's rate once its looks pin its length. A look off every
// line of the looks before may as well follow a stand no look saw: the old length stays only
// while the looks after the change allow it, a few ticks, whichever way the rate went.
TEST_F(SweepFromClock, ARateChangeEndsTheOldNumber)
{
    for (double rate : {2.0, 0.55}) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        tables = TrackingTables{};
        tables.sweepMovesInTick = 1;
        slot = ButtonSlot{};
        ClockSweep sweep{0.4, 2660.0, 600.4, rate};
        std::mt19937 random(5);
        double lastOff = 0.0, firstNumberAfter = 0.0;
        for (double tick = 1; tick < 700; ++tick) {
            double time = tick + static_cast<double>(random() >> 8) / 16777216.0;
            Decision d = Look(time, sweep);
            if (!d.numberDue)
                continue;
            bool off = std::fabs(d.ticksLeft - sweep.TicksLeft(time)) > 10.0;
            ASSERT_FALSE(off && time < sweep.changeAt) << "at " << time;
            if (off)
                lastOff = time;
            else if (time > sweep.changeAt && firstNumberAfter == 0.0)
                firstNumberAfter = time;
        }
        EXPECT_LT(lastOff, sweep.changeAt + 5.0) << "the old number gone once the looks after the change rule it out";
        EXPECT_GT(firstNumberAfter, 0.0) << "the new rate's numbers";
    }
}

// The rate of a 2:48 recharge falls to 62% between two frames a thousandth of a tick apart: a
// rise of less than a millionth of the sweep tells nothing, and the looks after it begin a
// stretch of their own instead of bending the old one. Once they rule the old length out
// (from tick 40), every number is the new rate's.
TEST_F(SweepFromClock, ARiseOfAMillionthIsNoRise)
{
    ClockSweep sweep{0.0, 1679.0, 38.8375, 0.62};
    std::vector<double> times{1.017, 1.985};
    for (double tick = 2; tick < 38; ++tick)
        times.push_back(tick);
    times.insert(times.end(), {38.379, 38.837, 38.838, 38.877, 39.098, 40.062, 41.5, 42.2});
    for (double time : times) {
        Decision d = Look(time, sweep);
        if (d.numberDue && time > 40.0) {
            EXPECT_NEAR(d.ticksLeft, sweep.TicksLeft(time), 7.0) << "at " << time;
        }
    }
}

// A 7.5 s recharge ended and was used again between two looks 86 ticks apart, which pin a
// length of 63 s and teach it; the look a tick later rises faster than 63 s allow. No stand
// speeds a sweep up: that length is the pair's no longer, neither its own nor the taught one.
TEST_F(SweepFromClock, ARiseFasterThanTheLengthAllowsRulesItOut)
{
    At(82, 0.019f);
    At(168, 0.156f);
    ASSERT_NEAR(TaughtLength(tables, 7), 628.0, 10.0);
    ClockSweep sweep{156.8, 75.18};
    for (double time : {169.6, 170.4, 171.7}) {
        Decision d = Look(time, sweep);
        if (d.numberDue) {
            EXPECT_NEAR(d.ticksLeft, sweep.TicksLeft(time), 7.0) << "at " << time;
        }
    }
}

// The first length an ability was taught mixed two rates of one squad; five squads then pin
// the length they all run at, ruling the mixed one out: a new squad takes theirs.
TEST_F(SweepFromClock, ALengthNobodyRunsAtIsReplaced)
{
    int32_t voted = 0;
    RememberLength(tables.remembered, 7, LengthRange{3187.1, 3199.9}, &voted);
    for (uint32_t owner = 2; owner <= 6; ++owner) {
        ClockSweep sweep{1000.0 * owner + 0.3, 3000.0};
        LooksTell tell;
        for (double time = 1000.0 * owner + 0.5; time < 1000.0 * owner + 600.0; time += 0.5) {
            Decision d = Look(time, sweep, owner);
            tell.Look(static_cast<uint32_t>(time), sweep.Share(time));
            // While its own looks allow the mixed length, nobody can tell it is not the squad's.
            if (d.numberDue && !tell.Allows(3193.5)) {
                ASSERT_NEAR(d.ticksLeft, sweep.TicksLeft(time), 10.0) << "squad " << owner << " at " << time;
            }
        }
    }
    EXPECT_NEAR(TaughtLength(tables, 7), 3000.0, 1.0);
    ClockSweep sweep{9000.2, 3000.0};
    Decision d = Look(9000.6, sweep, 9);
    ASSERT_TRUE(d.numberDue);
    EXPECT_NEAR(d.ticksLeft, sweep.TicksLeft(9000.6), 10.0);
}

// The same share twice in one tick: the sweep stood (or two frames fell on one time). Its
// number holds while the game draws it, and nothing is counted on from it once the game stops.
TEST_F(SweepFromClock, AShareSeenAgainInOneTickIsAStand)
{
    ClockSweep sweep{100.3, 300.0};
    for (double time = 100.6; time < 150.0; time += 0.4)
        Look(time, sweep);
    At(150, 0.165856f);
    At(150, 0.166833f);
    Decision held = At(150, 0.166833f);
    ASSERT_TRUE(held.numberDue);
    EXPECT_NEAR(held.ticksLeft, 300.0 * (1.0 - 0.166833), 7.0);
    for (uint32_t tick : {170u, 180u}) {
        ButtonUpdate notDrawn = Update(tick, 0.0f);
        notDrawn.reasons = UpdateReasons{true, false, false, false, -1.0f, false};
        Decision d = DecideButton(tables, slot, notDrawn);
        EXPECT_FALSE(d.numberDue) << "tick " << tick;
        EXPECT_STREQ(d.status, "share not moving: none");
    }
}

// The decisions without a number and their statuses: no length yet, and one the looks bound
// too loosely, also where they leave out the length another squad taught.
TEST_F(SweepFromClock, WhyThereIsNoNumber)
{
    Decision first = At(100, 0.10f);
    EXPECT_STREQ(first.status, "length not yet known: none");
    EXPECT_EQ(first.letter, 'k');
    At(100, 0.1005f);
    Decision loose = At(103, 0.1080f);
    EXPECT_FALSE(loose.numberDue);
    EXPECT_STREQ(loose.status, "length not yet sure: none");
    EXPECT_EQ(loose.letter, 'u');
    ClockSweep taught{200.3, 400.0};
    for (double time = 200.6; time < 500.0; time += 0.5)
        Look(time, taught, 2);
    ClockSweep own{600.3, 300.0};
    ASSERT_TRUE(Look(600.6, own, 3).numberDue) << "its first look allows the length taught";
    Decision ruled = Look(615.5, own, 3);
    EXPECT_FALSE(ruled.numberDue);
    EXPECT_STREQ(ruled.status, "length not yet sure: none");
}
