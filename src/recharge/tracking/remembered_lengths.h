#pragma once
#include <cstdint>

#include "recharge/tracking/length_bounds.h"

// The lengths of a full recharge that the squads of each ability taught it, so that another
// squad with the same ability gets a number from its first share.

// A length remembered for an ability: what the stretches of the squads that agree on it allow
// together, and how many stretches taught it. Each remembered length has a generation of its
// own, so that a squad whose looks ruled one out knows it again.
struct RememberedLength {
    LengthRange range;
    int32_t votes;
    uint32_t generation;
};
// Two per ability: the squads of most, and those with a length of their own (an upgrade).
constexpr int kRememberedLengths = 2;
struct RememberedDuration {
    uint32_t ability;
    RememberedLength lengths[kRememberedLengths];
};

constexpr int kRememberedCount = 48;
struct RememberedLengths {
    RememberedDuration entries[kRememberedCount];
    int32_t count;
    uint32_t generations;
};

// The lengths remembered for an ability, null when none.
const RememberedDuration *RememberedFor(const RememberedLengths &remembered, uint32_t ability);
RememberedDuration *RememberedFor(RememberedLengths &remembered, uint32_t ability);
// Teaches the ability a range that the looks of one stretch allow, pinned closely enough for a
// number. A remembered length it overlaps is narrowed to what both allow, and counted as taught
// by one more stretch (once per stretch: *voted); one it overlaps none of takes a free place,
// else the place of the length fewer stretches taught (a squad with a length of its own, or a
// length that mixed two courses). A full table overwrites the ability at index ability mod 48.
void RememberLength(RememberedLengths &remembered, uint32_t ability, const LengthRange &range, int32_t *voted);
