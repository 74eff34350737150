/*
 * Checks the bookkeeping behind a recharge number with hand-built state and literal ticks and
 * milliseconds. A button's path gives its slot index, and a progress share then tells whether the
 * button is ready or a new recharge has begun. Recording shares in a slot keeps the starting point
 * from which the remaining time is worked out, so shares must be recorded in time order before
 * that time is asked for. A separate watch tallies progress calls.
 */
#include "recharge/buttons/button_slots.h"
#include "recharge/drawing/number_estimate.h"
#include "recharge/tracking/update_watch.h"

#include <gtest/gtest.h>

TEST(IdentifyButtonSlot, PathsOfTheTwentyFourButtons)
{
    // The ability digits must be two: "7x" is passed over and the search goes on to global_btn01,
    // giving 16 + 1 = 17. A well-formed but too high 16 ends the search with -1, even with a valid
    // global button after it.
    struct Case {
        const char *path;
        int slot;
    } cases[] = {
        {"/ability_btn07", 7},
        {"/ability_btn15", 15},
        {"/ability_btn16", -1},
        {"/ability_btn16/global_btn01", -1},
        {"/ability_btn00/x", 0},
        {"/global_abilities/global_btn00", 16},
        {"/global_abilities/global_btn07", 23},
        {"/global_abilities/global_btn08", -1},
        {"/ability_btn7x/global_btn01", 17},
        {"/ability_btn7", -1},
        {"/menu_btn", -1},
        {"", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IdentifyButtonSlot(c.path), c.slot) << c.path;
}

TEST(ButtonShares, ReadyAtZeroOrAtTheEnd)
{
    EXPECT_TRUE(ShareMeansReady(0.0f));
    EXPECT_TRUE(ShareMeansReady(-0.1f));
    EXPECT_TRUE(ShareMeansReady(0.999f));
    EXPECT_TRUE(ShareMeansReady(1.0f));
    // NaN fails every ordered comparison, so a plain range test would call it not ready; it has to
    // count as ready.
    EXPECT_TRUE(ShareMeansReady(__builtin_nanf("")));
    EXPECT_FALSE(ShareMeansReady(0.5f));
    EXPECT_FALSE(ShareMeansReady(0.0001f));
}

TEST(ButtonShares, WhenANewRechargeStarts)
{
    int widget = 0, other = 0;
    ButtonSlot slot{};
    // Each case departs from this state: 0.30 at tick 100, refreshed at 10000 ms. A jump needs 1
    // to 9 elapsed ticks, so 0.40 at tick 109 starts a recharge and at tick 110 does not.
    slot.widget = &widget;
    slot.lastShare = 0.30f;
    slot.lastTick = 100;
    slot.refreshMs = 10000;
    struct Case {
        const char *name;
        const void *widget;
        float share;
        uint32_t tick;
        uint32_t nowMs;
        bool starts;
    } cases[] = {
        {"same widget, steady rise", &widget, 0.31f, 101, 10100, false},
        {"another widget", &other, 0.31f, 101, 10100, true},
        {"refreshed more than 500 ms ago", &widget, 0.31f, 105, 10501, true},
        {"refreshed exactly 500 ms ago", &widget, 0.31f, 105, 10500, false},
        {"fell by more than 0.002", &widget, 0.29f, 101, 10100, true},
        {"fell by 0.001", &widget, 0.299f, 101, 10100, false},
        {"jumped 0.10 within 9 ticks", &widget, 0.40f, 109, 10400, true},
        {"jumped 0.10 over 10 ticks", &widget, 0.40f, 110, 10400, false},
        {"jumped 0.10 within the same tick", &widget, 0.40f, 100, 10100, false},
        {"tick went back", &widget, 0.40f, 50, 10100, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShareStartsRecharge(slot, c.widget, c.share, c.tick, c.nowMs), c.starts) << c.name;
}

TEST(ButtonShares, RecordingKeepsTheStartOfARecharge)
{
    int widget = 0;
    ButtonSlot slot{};
    slot.heldSeconds = 12;
    // The zeroed slot holds no widget, so this first share counts as a new recharge and clears
    // heldSeconds.
    RecordShareInSlot(slot, &widget, 0.25f, 1000, 5000);
    EXPECT_EQ(slot.widget, &widget);
    EXPECT_EQ(slot.startShare, 0.25f);
    EXPECT_EQ(slot.startTick, 1000u);
    EXPECT_EQ(slot.heldSeconds, 0);
    slot.heldSeconds = 9;
    RecordShareInSlot(slot, &widget, 0.26f, 1004, 5100);
    EXPECT_EQ(slot.startShare, 0.25f);
    EXPECT_EQ(slot.startTick, 1000u);
    EXPECT_EQ(slot.lastShare, 0.26f);
    EXPECT_EQ(slot.lastTick, 1004u);
    EXPECT_EQ(slot.refreshMs, 5100u);
    EXPECT_EQ(slot.heldSeconds, 9);
}

TEST(ButtonShares, AStandMovesTheStartForward)
{
    int widget = 0;
    ButtonSlot slot{};
    uint32_t ms = 5000;
    RecordShareInSlot(slot, &widget, 0.10f, 1000, ms);
    RecordShareInSlot(slot, &widget, 0.15f, 1020, ms += 50);  // 0.0025 a tick: 340 ticks left
    MatchNow now{true, 0, 1020, 100.0f};
    EXPECT_NEAR(RemainingMs(slot, now), 34000.0, 1.0);
    // Held still for 30 ticks, two shares in each tick.
    for (uint32_t tick = 1021; tick <= 1050; ++tick) {
        // The start tick moves once per tick, not once per share: after 30 still ticks it is 1030,
        // leaving 1050 - 1030 = 20.
        RecordShareInSlot(slot, &widget, 0.15f, tick, ms += 20);
        RecordShareInSlot(slot, &widget, 0.15f, tick, ms += 20);
        now.tick = tick;
        EXPECT_NEAR(RemainingMs(slot, now), 34000.0, 1.0) << "tick " << tick;
    }
    EXPECT_EQ(slot.lastTick - slot.startTick, 20u);
    // 0.0525 gained over 21 ticks is still 0.0025 a tick, so 0.8475 takes 339 ticks of 100 ms.
    RecordShareInSlot(slot, &widget, 0.1525f, 1051, ms += 50);
    now.tick = 1051;
    EXPECT_NEAR(RemainingMs(slot, now), 33900.0, 1.0) << "moving again at the rate before the stand";
}

TEST(UpdateWatch, CountsCallsAndKeepsTheHighestShareInRange)
{
    UpdateWatch watch = {&watch, 0, -1.0f, 0.0f};
    WatchSetProgress(watch, 0.4f);
    // A share this near the end counts as a call and as the last share, but must not replace the
    // maximum of 0.4.
    WatchSetProgress(watch, 0.9995f);
    EXPECT_EQ(watch.calls, 2);
    EXPECT_EQ(watch.lastCallShare, 0.9995f);
    EXPECT_EQ(watch.maxShare, 0.4f);
    WatchSetProgress(watch, 0.2f);
    WatchSetProgress(watch, 0.0f);
    EXPECT_EQ(watch.maxShare, 0.4f);
    EXPECT_EQ(watch.calls, 4);
    EXPECT_EQ(watch.lastCallShare, 0.0f);
}
