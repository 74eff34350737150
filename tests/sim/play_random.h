// Random matches made from a seed as they are played: squads of up to sixteen abilities
// drawn from a shared pool (recharges of 3 s to 5 min), the eight global buttons, selections,
// uses when usable and again just after a recharge ends, restarts, early ends and stands by
// the game (seen or not), locks, sweeps the game leaves undrawn for a few to 40 frames, the
// buttons updated in changing orders, ticks with no frame or several, frames that hitch for
// longer than the add-on's wall-clock limits, and a use landing anywhere among a tick's
// frames. A failure is shrunk to a short event list.
#pragma once

#include <windows.h>

#include <cstdint>

#include "play_run.h"

namespace sim {

struct RandomMatch {
    PlayMatch match;     // as played: its events up to the failing frame
    long failedAt = -1;  // the failing event, or -1
};

RandomMatch PlayRandomMatch(uint32_t seed, PlayRun &run);

// A shorter event list that still fails by the same rule, the shortest found within the time
// given; run's figures are left as they were.
PlayMatch ShrinkFailure(const PlayMatch &failing, TruthRule rule, PlayRun &run, DWORD budgetMs);

} // namespace sim
