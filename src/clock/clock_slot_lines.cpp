/*
 * Turns the outcome of one clock slot hook into one log line: the host picks a table row and the
 * result picks its accepted or refused text.
 */
#include "clock/clock_slot_lines.h"

#include "startup/format_bounded.h"

// Rows are looked up by ClockHost value, so their order must follow that enum.
const ClockSlotLines kClockSlotLines[kClockHostCount] = {
    {"clock: in the game's own Menu button movie (its form's per-frame update)%s",
     "Menu button form not as in DOW2.exe 3.19 (slot %08X = %08lX) - no clock"},
    {"clock: Place=top ready (the victory point panel's per-frame update)",
     "victory point panel form not as in DOW2.exe 3.19 - no Place=top"},
    {"clock: Place=minimap ready (the minimap panel's per-frame update)",
     "minimap panel form not as in DOW2.exe 3.19 - no Place=minimap"},
};

const char kChainedSuffix[] = ", after another add-on's hook";

void FormatClockSlotLine(char *out, size_t size, ClockHost host, int result, uint32_t previous, uint32_t expected,
                         uint32_t slot, uint32_t slotValue)
{
    const ClockSlotLines &lines = kClockSlotLines[host];
    if (result != 1) {
        // Only the Menu button texts hold placeholders; adding one to another row needs a matching
        // argument here.
        if (host == kHostMenuButton)
            FormatBounded(out, size, lines.refused, static_cast<unsigned>(slot), static_cast<unsigned long>(slotValue));
        else
            FormatBounded(out, size, "%s", lines.refused);
        return;
    }
    // A replaced value equal to the host's own function means nobody hooked the slot earlier, so
    // the suffix stays empty.
    if (host == kHostMenuButton)
        FormatBounded(out, size, lines.accepted, previous == expected ? "" : kChainedSuffix);
    else
        FormatBounded(out, size, "%s", lines.accepted);
}
