#include "recharge/tracking/length_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct Look {
    float share;
    uint32_t earliest, latest;
};

// What every pair of the looks allows, pair by pair: the bounds so far narrowed by each earlier
// look against the last one.
void NarrowByPairs(const std::vector<Look> &looks, double *low, double *high)
{
    const Look &last = looks.back();
    for (size_t i = 0; i + 1 < looks.size(); ++i) {
        double rise = static_cast<double>(last.share) - looks[i].share;
        double rounding = (static_cast<double>(last.share) + looks[i].share) * kShareRounding;
        if (rise > rounding)
            *high = std::min(*high, (static_cast<double>(last.latest) - looks[i].earliest) / (rise - rounding));
        *low = std::max(*low, (static_cast<double>(last.earliest) - looks[i].latest) / (rise + rounding));
    }
}

// Looks of a sweep drawn from the game's clock: a look at game time t (in ticks) shows the
// elapsed part then, and is known only by its tick.
struct Sweep {
    double start, length;
    Look At(double time) const
    {
        uint32_t tick = static_cast<uint32_t>(time);
        return Look{static_cast<float>((time - start) / length), tick, tick + 1};
    }
};

} // namespace

// The hulls give what every pair of looks allows: the same bounds while neither hull is full,
// looser ones (never tighter) once a hull gave up a look; the true length always within them.
TEST(LengthBounds, WhatEveryPairOfLooksAllows)
{
    int capped = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        auto uniform = [&random](double from, double to) {
            return from + (to - from) * static_cast<double>(random() >> 8) / 16777216.0;
        };
        Sweep sweep{100.0 + uniform(0.0, 1.0), uniform(30.0, 3000.0)};
        double mostGap = uniform(0.05, 14.0);
        double time = sweep.start + uniform(0.0, 3.0);
        std::vector<Look> looks{sweep.At(time)};
        LookHull hull;
        StartHull(hull, looks[0].share, looks[0].earliest, looks[0].latest);
        bool full = false;
        double low = 0.0, high = kUnboundedLength;
        while (looks.size() < 300) {
            time += uniform(0.0, mostGap);
            Look look = sweep.At(time);
            if (!(look.share > looks.back().share + 1e-6f))
                continue;
            if (time - sweep.start >= sweep.length * 0.999)
                break;
            looks.push_back(look);
            ASSERT_TRUE(TakeIntoHull(hull, look.share, look.earliest, look.latest));
            full |= hull.earliestCount == kHullPoints || hull.latestCount == kHullPoints;
            NarrowByPairs(looks, &low, &high);
            ASSERT_LE(low, high);
            ASSERT_LE(hull.low, sweep.length);
            ASSERT_GE(hull.high, sweep.length);
            double slack = 1e-9 * sweep.length;
            ASSERT_LE(hull.low, low + slack) << "never tighter than the pairs";
            ASSERT_GE(hull.high, high - slack);
            if (!full) {
                ASSERT_NEAR(hull.low, low, slack) << "look " << looks.size();
                ASSERT_NEAR(hull.high, high, slack) << "look " << looks.size();
            }
        }
        capped += full;
    }
    EXPECT_LT(capped, 40) << "a hull rarely needs more than its places, " << capped << " of 400 did";
}

// A look no length allows together with the looks before, too early for every length they
// allow or too late: the stretch as it was.
TEST(LengthBounds, ALookOffEveryLine)
{
    Sweep sweep{100.25, 400.0};
    LookHull hull;
    Look first = sweep.At(100.5);
    StartHull(hull, first.share, first.earliest, first.latest);
    for (double time = 101.5; time < 140.0; time += 1.0) {
        Look look = sweep.At(time);
        ASSERT_TRUE(TakeIntoHull(hull, look.share, look.earliest, look.latest));
    }
    LookHull before = hull;
    ASSERT_TRUE(HullBounded(hull));
    EXPECT_LT(hull.high - hull.low, 40.0);
    Look last = sweep.At(139.5);
    Look ahead{last.share + 10.0f / 400.0f, 141, 142};   // ten ticks of sweep in under three
    Look behind{last.share + 1.0f / 400.0f, 160, 161};   // one tick of sweep in twenty
    EXPECT_FALSE(TakeIntoHull(hull, ahead.share, ahead.earliest, ahead.latest));
    EXPECT_FALSE(TakeIntoHull(hull, behind.share, behind.earliest, behind.latest));
    EXPECT_EQ(hull.low, before.low);
    EXPECT_EQ(hull.high, before.high);
    EXPECT_EQ(hull.earliestCount, before.earliestCount);
}
