// Random matches made from a seed as they are played: squads of up to sixteen abilities
// drawn from a shared pool (recharges of 3 s to 5 min), the eight global buttons, selections,
// uses when usable and again just after a recharge ends, restarts, early ends and stands by
// the game (seen or not), locks, sweeps the game leaves undrawn for a few to 40 frames, the
// buttons updated in changing orders, ticks with no frame or several, frames that hitch for
// longer than the add-on's wall-clock limits, and a use landing anywhere among a tick's
// frames. Models of the game vary what that leaves alike (PlayModel). A failure is shrunk to a
// short event list.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "play_run.h"

namespace sim {

// How the game behaves where matches may differ; each part switchable.
struct PlayModel {
    // Frames paced from 1 to 60 a second of game time, evenly or not, the pace changing now and
    // then, with stretches of up to 2 s without a frame and hitches of up to 2 s of wall time.
    bool pacing = false;
    // Sweeps drawn from the game's clock: a frame's share is that of its game time within the
    // tick, the frames of a tick spread evenly, at random or bunched (back to back after a hitch).
    bool sweepClock = false;
    // Recharges that change speed while they run (a modifier begins or ends): 0.5 to 2 times as
    // fast, seen or not, kept for the squad's later recharges until it changes again.
    bool rates = false;
    // Squads with their own, 10 to 40% shorter, length of some of the abilities they share.
    bool ownLengths = false;
    // Each of the above, or not, at random for each match.
    bool mixed = false;
};
// "basic" (none of them), "pace", "clock", "rates", "lengths" or "mixed"; false for another name.
bool PlayModelNamed(const std::string &name, PlayModel *model);

struct RandomMatch {
    PlayMatch match;     // as played: its events up to the failing frame
    long failedAt = -1;  // the failing event, or -1
};

RandomMatch PlayRandomMatch(uint32_t seed, PlayRun &run, const PlayModel &model = PlayModel());

// A shorter event list that still fails by the same rule, the shortest found within the time
// given; run's figures are left as they were.
PlayMatch ShrinkFailure(const PlayMatch &failing, TruthRule rule, PlayRun &run, DWORD budgetMs);

} // namespace sim
