// One ability button decision with the track table empty and full, with the defaults and with
// MinSeconds set, for callgrind: the instruction counts of DecideButtonOnce are the figures (run
// by scripts/benchmark.sh as decision_bench FULL MINSECONDS [clock]). With `clock`, the game
// draws the sweep from its clock and the measured pair's stretch is the one with the largest
// hulls among 3,000 random ones (frames at random gaps of up to a few ticks, at any phase),
// measured at the first look where its two hulls together hold the most looks. The stretches are
// played first with the table empty to find it, outside what callgrind counts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "recharge/tracking/recharge_tracking.h"

namespace {

TrackingTables g_tables;
ButtonSlot g_slot;
int g_widget;

int32_t g_minSeconds;
uint32_t g_nowMs = 1000;

ButtonUpdate UpdateFor(uint32_t owner, uint32_t tick, float share)
{
    ButtonUpdate update{};
    update.slot = 3;
    update.widget = &g_widget;
    update.ability = 7;
    update.key = TrackingKey(7, 0, owner);
    update.reasons = UpdateReasons{true, false, false, false, share};
    update.lastCallShare = share;
    update.tick = tick;
    update.nowMs = update.freshMs = ++g_nowMs;
    update.msPerTick = 100.0f;
    update.gameMs = tick * 100;
    update.drawing = true;
    update.minSeconds = g_minSeconds;
    return update;
}

} // namespace

// Kept out of line so that callgrind can count it alone.
extern "C" __attribute__((noinline)) Decision DecideButtonOnce(const ButtonUpdate &update)
{
    return DecideButton(g_tables, g_slot, update);
}

namespace {

constexpr uint32_t kRandomStretches = 3000;

// The random stretch whose hulls hold the most looks, and the first look at which they do.
struct Largest {
    uint32_t seed;
    int points;
    int look;
};

// Empty tables of a game that draws the sweep from its clock.
void FreshTables()
{
    g_tables = TrackingTables{};
    g_slot = ButtonSlot{};
    g_tables.sweepMovesInTick = true;
}

// Every owner below `owners` gets a track of its own, so that a full table is scanned to its end.
void FillOtherTracks(uint32_t owners)
{
    for (uint32_t owner = 1; owner < owners; ++owner) {
        DecideButton(g_tables, g_slot, UpdateFor(owner, 100, 0.2f));
        DecideButton(g_tables, g_slot, UpdateFor(owner, 101, 0.2025f));
    }
}

const RechargeTrack *TrackOf(uint32_t owner)
{
    for (const RechargeTrack &kept : g_tables.tracks)
        if (kept.key == TrackingKey(7, 0, owner))
            return &kept;
    return nullptr;
}

// Plays random stretch `seed` of `owner`'s recharge on the tables as they are. With `measured`,
// the look numbered `measureAt` is the decision measured, through DecideButtonOnce.
Largest PlayStretch(uint32_t seed, uint32_t owner, int measureAt, Decision *measured = nullptr)
{
    std::mt19937 random(seed);
    auto uniform = [&random] { return static_cast<double>(random() >> 8) / 16777216.0; };
    double start = 100.0 + uniform(), length = 30.0 + 2970.0 * uniform(), gap = 0.05 + 14.0 * uniform();
    Largest largest{seed, 0, 0};
    int look = 0;
    for (double time = start + 3.0 * uniform(); time - start < 0.999 * length; time += gap * uniform(), ++look) {
        ButtonUpdate update = UpdateFor(owner, static_cast<uint32_t>(time), static_cast<float>((time - start) / length));
        if (measured && look == measureAt) {
            const RechargeTrack *track = TrackOf(owner);
            std::printf("its stretch: random stretch %u, hulls of %d and %d looks (at most %d each)\n",
                        static_cast<unsigned>(seed), track ? static_cast<int>(track->stretch.earliestCount) : 0,
                        track ? static_cast<int>(track->stretch.latestCount) : 0, kHullPoints);
            *measured = DecideButtonOnce(update);
            return largest;
        }
        DecideButton(g_tables, g_slot, update);
        const RechargeTrack *track = TrackOf(owner);
        int points = track ? track->stretch.earliestCount + track->stretch.latestCount : 0;
        if (points > largest.points)
            largest = Largest{seed, points, look + 1};
    }
    return largest;
}

} // namespace

int main(int argc, char **argv)
{
    bool full = argc > 1 && std::atoi(argv[1]) != 0;
    // The measured recharge (40 s, or 5 minutes) is longer than any MinSeconds: the whole
    // decision runs.
    g_minSeconds = argc > 2 ? std::atoi(argv[2]) : 0;
    bool clock = argc > 3 && std::strcmp(argv[3], "clock") == 0;
    // The measured owner's track is the last one made, so a full table is scanned to its end.
    uint32_t owners = full ? kTrackCount : 1;
    Decision decision{};
    if (!clock) {
        FillOtherTracks(owners);
        DecideButton(g_tables, g_slot, UpdateFor(owners, 100, 0.2f));
        DecideButton(g_tables, g_slot, UpdateFor(owners, 101, 0.2025f));
        // The decision measured: the owner's third look, which teaches the length and gives a number.
        decision = DecideButtonOnce(UpdateFor(owners, 102, 0.205f));
    } else {
        Largest largest{};
        for (uint32_t seed = 0; seed < kRandomStretches; ++seed) {
            FreshTables();
            Largest found = PlayStretch(seed, 1, 0);
            if (found.points > largest.points)
                largest = found;
        }
        FreshTables();
        FillOtherTracks(owners);
        PlayStretch(largest.seed, owners, largest.look, &decision);
    }
    std::printf("decision%s with the track table %s, MinSeconds=%d: %s\n", clock ? " (sweep from the clock)" : "",
                full ? "full (96)" : "empty", static_cast<int>(g_minSeconds),
                decision.status ? decision.status : "not measured");
    return 0;
}
