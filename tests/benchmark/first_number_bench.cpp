// How soon the first number comes where the game draws the sweep from its clock: the game time
// from a recharge's use to the add-on's first number, against the first moment at which the
// looks so far allow it (every pair of them bounding the length, each look anywhere within its
// tick, the time left then pinned within the 0.7 s a number may be off). A 30 s and a 5-minute
// recharge, at 15 and at 60 frames a second of game time, the frames' phases even or at random;
// the means over 40 uses at random moments.
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "looks_tell.h"
#include "recharge/tracking/recharge_tracking.h"

namespace {

struct FirstNumber {
    double addOn = 0.0, limit = 0.0;  // seconds of game time after the use
};

FirstNumber OneUse(double length, double framesPerSecond, bool even, uint32_t seed)
{
    static TrackingTables tables;
    tables = TrackingTables{};
    tables.sweepMovesInTick = 1;
    ButtonSlot slot{};
    int widget = 0;
    std::mt19937 random(seed);
    auto uniform = [&random] { return static_cast<double>(random() >> 8) / 16777216.0; };
    double start = 100.0 + uniform();
    double gap = 10.0 / framesPerSecond;  // in ticks
    double time = start + uniform() * gap;
    LooksTell looks;
    FirstNumber first;
    uint32_t ms = 1000;
    for (; time < start + length - 1.0 && first.addOn == 0.0; time += even ? gap : 2.0 * gap * uniform()) {
        uint32_t tick = static_cast<uint32_t>(time);
        float share = static_cast<float>((time - start) / length);
        if (!(share > 0.0f))
            continue;
        ButtonUpdate update{};
        update.slot = 3;
        update.widget = &widget;
        update.ability = 7;
        update.key = TrackingKey(7, 0, 1);
        update.reasons = UpdateReasons{true, false, false, false, share};
        update.lastCallShare = share;
        update.tick = tick;
        update.nowMs = update.freshMs = ms += 16;
        update.msPerTick = 100.0f;
        update.gameMs = tick * 100;
        update.drawing = true;
        looks.Look(tick, share);
        if (looks.Pins(kUnsureMs) && first.limit == 0.0)
            first.limit = (time - start) / 10.0;
        if (DecideButton(tables, slot, update).numberDue)
            first.addOn = (time - start) / 10.0;
    }
    return first;
}

} // namespace

int main()
{
    std::printf("first number where the sweep moves within a tick (seconds of game time after the use, mean of 40)\n");
    for (double seconds : {30.0, 300.0}) {
        for (double fps : {15.0, 60.0}) {
            for (bool even : {true, false}) {
                double addOn = 0.0, limit = 0.0, worst = 0.0;
                for (uint32_t seed = 1; seed <= 40; ++seed) {
                    FirstNumber first = OneUse(seconds * 10.0, fps, even, seed);
                    addOn += first.addOn / 40.0;
                    limit += first.limit / 40.0;
                    worst = std::max(worst, first.addOn - first.limit);
                }
                std::printf("  %3.0f s recharge, %2.0f frames a second, phases %-6s: the add-on %6.2f s, the looks "
                            "allow it from %6.2f s (at worst %.2f s later)\n",
                            seconds, fps, even ? "even" : "random", addOn, limit, worst);
            }
        }
    }
    return 0;
}
