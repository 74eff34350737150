/*
 * Checks the clock's decisions that need no running game: which host draws it for a given place,
 * when the fallback for Place=top is due, and what log line reports a host's slot. The functions
 * get their whole input as arguments and keep nothing between calls, so tables of inputs and
 * expected results cover them. The time cases sit right on the limits and on the wrap of the
 * 32-bit tick count.
 */
#include "clock/clock_decision.h"

#include <gtest/gtest.h>

#include "clock/clock_settings.h"
#include "clock/clock_slot_lines.h"

TEST(ClockDecision, HostByPlace)
{
    using A = ClockAction;
    // Rows: hosts; columns: Under, Left, Menu, Top, Minimap.
    const A withFallback[kClockHostCount][5] = {
        {A::Draw, A::Draw, A::Draw, A::FallbackCheck, A::Release},
        {A::Release, A::Release, A::Release, A::Draw, A::Release},
        {A::Release, A::Release, A::Release, A::Release, A::Draw},
    };
    // Differs from the table above in one cell: with the fallback off, the first host releases the
    // clock for Top instead of checking whether to step in.
    const A withoutFallback[kClockHostCount][5] = {
        {A::Draw, A::Draw, A::Draw, A::Release, A::Release},
        {A::Release, A::Release, A::Release, A::Draw, A::Release},
        {A::Release, A::Release, A::Release, A::Release, A::Draw},
    };
    // Host and place serve directly as row and column, so renumbering either set of constants
    // means reordering both tables.
    for (int host = 0; host < kClockHostCount; ++host) {
        for (int32_t place = kPlaceUnder; place <= kPlaceMinimap; ++place) {
            EXPECT_EQ(ClockActionFor(static_cast<ClockHost>(host), place, 1), withFallback[host][place])
                << "host " << host << " place " << place << " TopFallback 1";
            EXPECT_EQ(ClockActionFor(static_cast<ClockHost>(host), place, 0), withoutFallback[host][place])
                << "host " << host << " place " << place << " TopFallback 0";
        }
    }
}

TEST(ClockDecision, TopFallbackNeedsAllThreeStrictlyAbove)
{
    struct Case {
        uint32_t gameMs;
        uint32_t now;
        uint32_t lastPanelFrame;
        int32_t menuFrames;
        bool due;
    };
    // The first case is just past all three limits: 4001 ms of game, 13001 - 10000 = 3001 ms since
    // the panel and 121 frames. The next three each put one value back on its limit.
    const Case cases[] = {
        {4001, 13001, 10000, 121, true},
        {4000, 13001, 10000, 121, false},  // exactly 4 s of game time
        {4001, 13000, 10000, 121, false},  // exactly 3 s since the panel's frame
        {4001, 13001, 10000, 120, false},  // exactly 120 Menu button frames
        {4001, 5000, 0, 121, true},        // a panel that never ran: its time is 0
        {4001, 100, 0xFFFFFF00u, 121, false},  // the tick count wrapped 356 ms ago
        {4001, 3000, 0xFFFFFF00u, 121, true},
        {0xFFFFFFFFu, 13001, 10000, 2000000000, true},
    };
    // The elapsed time is an unsigned difference, which survives the wrap: 100 - 0xFFFFFF00 is 356
    // ms and not due, 3000 - 0xFFFFFF00 is 3256 ms and due. The largest game time must likewise be
    // compared as unsigned, or it would count as -1.
    for (const Case &c : cases)
        EXPECT_EQ(TopFallbackDue(c.gameMs, c.now, c.lastPanelFrame, c.menuFrames), c.due)
            << c.gameMs << " ms game, " << c.now - c.lastPanelFrame << " ms since the panel, " << c.menuFrames
            << " frames";
}

TEST(ClockSlotLines, AcceptedChainedAndRefused)
{
    struct Case {
        ClockHost host;
        int result;
        uint32_t previous;
        uint32_t slotValue;
        const char *want;
    };
    const uint32_t expected = 0x9AB7D0, slot = 0x110C55C;
    // Result 1 means accepted; 0 and -1 give the same refusal. An accepted Menu button line
    // compares previous with expected and mentions another hook when they differ; the victory
    // panel's line does not, even for the same previous value.
    const Case cases[] = {
        {kHostMenuButton, 1, expected, 0, "clock: in the game's own Menu button movie (its form's per-frame update)"},
        {kHostMenuButton, 1, 0x10001000, 0,
         "clock: in the game's own Menu button movie (its form's per-frame update), after another add-on's hook"},
        {kHostMenuButton, 0, 0, 0x9AB7D4, "Menu button form not as in DOW2.exe 3.19 (slot 0110C55C = 009AB7D4) - no clock"},
        {kHostMenuButton, 0, 0, 0, "Menu button form not as in DOW2.exe 3.19 (slot 0110C55C = 00000000) - no clock"},
        {kHostMenuButton, -1, 0, expected,
         "Menu button form not as in DOW2.exe 3.19 (slot 0110C55C = 009AB7D0) - no clock"},
        {kHostVictoryPanel, 1, 0x10001000, 0, "clock: Place=top ready (the victory point panel's per-frame update)"},
        {kHostVictoryPanel, 0, 0, 5, "victory point panel form not as in DOW2.exe 3.19 - no Place=top"},
        {kHostMinimap, 1, expected, 0, "clock: Place=minimap ready (the minimap panel's per-frame update)"},
        {kHostMinimap, -1, 0, 5, "minimap panel form not as in DOW2.exe 3.19 - no Place=minimap"},
    };
    for (const Case &c : cases) {
        char line[160];
        FormatClockSlotLine(line, sizeof line, c.host, c.result, c.previous, expected, slot, c.slotValue);
        EXPECT_STREQ(line, c.want);
    }
}
