// A scenario that plays one match written in the text form (play_match.h) on the simulated
// host, every frame held against the truth.
#pragma once

#include <string>

#include "play_truth.h"
#include "sim.h"

namespace sim {

// Starts the recharge host with the global buttons and these settings, plays the match, and
// fails on the first fault, when more than one in a thousand due numbers were missing, and,
// unless `anyNumbers` is false, when no number was shown to compare.
void ExpectTruthThroughout(const Context &ctx, const std::string &text, const PlaySettings &settings = PlaySettings(),
                           bool anyNumbers = true);

} // namespace sim
