// A match as a list of events: what the game and the player do, tick by tick and frame by
// frame. Random play writes such lists and shrinks them; a scenario writes one by hand in
// its text form, the same form a failure of random play prints:
//
//   ability 101 55            an ability and its recharge in ticks
//   squad 1 1281 101 102:40   a squad: owner kind, owner, its abilities on buttons 0... (102
//                             recharging in 40 ticks for this squad, its own length)
//   global 3 0 2305 901       a global ability: button, owner kind, owner, ability
//   select 0                  the player selects squad 0 (-1: none)
//   play 5 2                  5 times: a tick of the simulation, then 2 HUD frames (at the
//                             phases 0 and 0.5 of the tick)
//   tick 3 / frames 4         ticks without a frame / frames within the same tick (phase 0)
//   frame 250                 a frame at the phase 0.250 of its tick
//   sweepclock 1              the game draws sweeps from its clock (0: per tick, until set)
//   use 0 101                 squad 0 uses ability 101
//   restart 0 101 / end 0 101 the game starts the recharge again / ends it early
//   freeze 0 101 1            the game holds the recharge still (0: lets it run on)
//   lock 0 101 1 / holdback 0 101 1   locked / held back for another reason (0: no more)
//   rate 0 101 150            squad 0's recharges of 101 run at 150% from now (100: as its length)
//   sweeps 0                  the game's updates draw no sweep (1: they do again)
//   order 7                   the ability buttons updated in an order made from 7 (0: 0..15)
//   hitch 150                 the next frame stalls 150 ms after its ability buttons
//   guse 3 / gfreeze 3 1 / grestart 3 / gend 3   the same for a global button's ability
//
// Entries are separated by white space, newlines or ';'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class PlayKind : uint8_t {
    Tick, Frame, Select, Use, Restart, EndEarly, Freeze, Lock, HoldBack, Sweeps, Order, Hitch,
    GlobalUse, GlobalFreeze, GlobalRestart, GlobalEnd, Rate, SweepClock,
};

// squad or button in `at`, the ability in `ability`, on/off, the order's seed, a rate in
// percent or a frame's phase in thousandths of its tick in `value`.
struct PlayEvent {
    PlayKind kind;
    int32_t at = 0;
    uint32_t ability = 0;
    int32_t value = 0;
};

struct PlayAbility {
    uint32_t ability;
    int ticks;
};
struct PlaySquad {
    uint32_t ownerKind, owner;
    std::vector<uint32_t> abilities;
    std::vector<int> ownTicks;  // per ability, the squad's own length; 0 or none: the ability's
};
struct PlayGlobal {
    int button;
    uint32_t ownerKind, owner, ability;
};

struct PlayMatch {
    std::vector<PlayAbility> abilities;
    std::vector<PlaySquad> squads;
    std::vector<PlayGlobal> globals;
    std::vector<PlayEvent> events;
};

// The text form; runs of ticks and frames are written as play, tick and frames.
std::string DescribeMatch(const PlayMatch &match);
std::string DescribeEvents(const std::vector<PlayEvent> &events);
// Fails the scenario on a text it cannot read.
PlayMatch ParseMatch(const std::string &text);

// The order of the sixteen ability buttons' updates made from a seed: 0..15 for 0.
std::vector<int> UpdateOrderFromSeed(int32_t seed);

} // namespace sim
