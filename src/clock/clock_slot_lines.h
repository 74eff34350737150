#pragma once
#include <cstddef>
#include <cstdint>

#include "clock/clock_decision.h"

// The log lines of the clock's three slot hooks, one row per ClockHost, kept in one place
// for everything that reports on those slots.
struct ClockSlotLines {
    // "%s": "" after the host's own function, kChainedSuffix after another add-on's hook.
    const char *accepted;
    // The Menu button row takes the slot's address and its value (%08X, %08lX).
    const char *refused;
};

extern const ClockSlotLines kClockSlotLines[kClockHostCount];
extern const char kChainedSuffix[];

// The line for one slot: `result` of the installation (1 installed, 0 or -1 refused),
// `previous` the value it replaced, `expected` the host's own function, `slotValue` the word
// found in the slot (0 when unreadable).
void FormatClockSlotLine(char *out, size_t size, ClockHost host, int result, uint32_t previous, uint32_t expected,
                         uint32_t slot, uint32_t slotValue);
