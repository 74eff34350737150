// One ability button decision with the track table empty and full, with the defaults and with
// MinSeconds set, for callgrind: the instruction counts of DecideButtonOnce are the figures (run
// by scripts/benchmark.sh as decision_bench FULL MINSECONDS).
#include <cstdio>
#include <cstdlib>

#include "recharge/recharge_tracking.h"

namespace {

TrackingTables g_tables;
ButtonSlot g_slot;
int g_widget;

int32_t g_minSeconds;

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
    update.nowMs = update.freshMs = 1000 + tick;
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

int main(int argc, char **argv)
{
    bool full = argc > 1 && std::atoi(argv[1]) != 0;
    // The measured recharge (40 s) is longer than any MinSeconds: the whole decision runs.
    g_minSeconds = argc > 2 ? std::atoi(argv[2]) : 0;
    // The measured owner's track is the last one made, so a full table is scanned to its end.
    uint32_t owners = full ? kTrackCount : 1;
    for (uint32_t owner = 1; owner <= owners; ++owner) {
        DecideButton(g_tables, g_slot, UpdateFor(owner, 100, 0.2f));
        DecideButton(g_tables, g_slot, UpdateFor(owner, 101, 0.2025f));
    }
    // The decision measured: the owner's third look, which teaches the length and gives a number.
    Decision decision = DecideButtonOnce(UpdateFor(owners, 102, 0.205f));
    std::printf("decision with the track table %s, MinSeconds=%d: %s\n", full ? "full (96)" : "empty",
                static_cast<int>(g_minSeconds), decision.status);
    return 0;
}
