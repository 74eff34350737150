// The simulated match behind the HUD: abilities with their recharge lengths, squads with
// their abilities, the player's global abilities on the global buttons, when each was last
// used, and which squad the player asked to select. The ground truth of every recharge comes from here. The simulation's thread
// changes it while the HUD thread reads it: each operation takes the model's lock.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

constexpr uint32_t kTickMs = 100;      // game time of one tick
constexpr int kMaxSquadAbilities = 16;  // one per ability button
constexpr int kGlobalButtons = 8;
constexpr uint32_t kReasonRecharging = 0xD;
constexpr uint32_t kReasonLocked = 3;
// Any other reason the game gives for an ability it will not let the player use now (here:
// not enough resources); neither a recharge nor a lock.
constexpr uint32_t kReasonHeldBack = 5;

// An ability id (nonzero) and its recharge in ticks (at least 1).
void DefineAbility(uint32_t ability, int rechargeTicks);
// A squad of owner kind 0, 1 or 2 and an owner id, with defined abilities for buttons 0...
// in order, each recharging in its own ticks where `ownTicks` gives more than 0 for it (an
// upgrade or wargear of that squad), else in the ability's. Returns the squad's number.
int AddSquad(uint32_t ownerKind, uint32_t owner, const std::vector<uint32_t> &abilities,
             const std::vector<int> &ownTicks = {});

// How the game draws a recharge's sweep: the elapsed part at each tick (false, until set), or
// at the game time of the frame that draws it (true), which moves within a tick. Whatever
// happens to a recharge then happens at that time too.
void SetSweepFromClock(bool fromClock);
bool SweepFromClock();
// The place within the current tick (0 to 1) of the frame about to be drawn, and of what
// happens after it until the next tick; one before the place last set in the tick stays there.
void SetFramePhase(double phase);
// The game time the model stands at, in ticks: the tick, and where the sweep is drawn from the
// clock the phase of the frame within it.
double ModelTime();

// The squad uses an ability of its own at the current tick (HostMatchTicks); it must be
// usable. Its recharge runs while tick < used + length.
void UseAbility(int squad, uint32_t ability);
void LockAbility(int squad, uint32_t ability, bool locked);
// A recharge that stops where it stands at the current tick: while frozen its share and time
// left stay as they are and it is not over, however many ticks pass; unfrozen, it goes on
// from there, its use counted later by the ticks it stood. Frozen only while recharging,
// and only once until unfrozen; a new use (in a later match) ends the freeze.
void FreezeRecharge(int squad, uint32_t ability, bool frozen);

// The game starts a running recharge again from its beginning at the current tick (the
// freeze ended), or ends it at once, early: usable again unless locked or held back.
void RestartRecharge(int squad, uint32_t ability);
void EndRechargeEarly(int squad, uint32_t ability);
// The game holds the ability back for a reason of its own (kReasonHeldBack): not usable,
// whether or not it recharges.
void HoldBackAbility(int squad, uint32_t ability, bool heldBack);
// A modifier begins or ends: the squad's recharges of the ability run `rate` times as fast as
// their length says (1: as it says), the running one from now on.
void SetRechargeRate(int squad, uint32_t ability, double rate);

// The same for the global ability on a global button.
void FreezeGlobalRecharge(int button, bool frozen);
void RestartGlobalRecharge(int button);
void EndGlobalRechargeEarly(int button);

// What the host knows of an owner's ability at the current tick.
struct AbilityTruth {
    bool known = false;       // that owner has that ability
    bool recharging = false;
    bool locked = false;
    bool heldBack = false;    // kReasonHeldBack
    bool frozen = false;      // the recharge stands (FreezeRecharge)
    bool usable = false;      // neither recharging, locked nor held back
    float share = 0;          // elapsed part of the recharge; 0 when not recharging
    uint32_t msLeft = 0;      // game time left at the rate it runs now; 0 when not recharging
    double fullTicks = 0;     // a whole recharge at the rate it runs now, in ticks (ticks per share)
    std::vector<uint32_t> reasons;  // kReasonRecharging, kReasonLocked, kReasonHeldBack, as they apply
};
AbilityTruth TruthOf(uint32_t ownerKind, uint32_t owner, uint32_t ability);

// A new match's model: every ability, squad and global ability of the match before gone,
// no squad selected. Squads are numbered from 0 again.
void ForgetModel();

// The squad the player selects (-1: none). The HUD takes it at its next frame, as the game
// changes the selection on its HUD thread.
void SelectSquad(int squad);
int RequestedSquad();
// SelectSquad and ForgetModel calls so far: the HUD takes the selection again when it changed.
long SelectionCount();

// The global ability on a global button (0..7): a defined ability of an owner of kind 0, 1
// or 2 (the player's); ability 0 empties the button. Either way its earlier use is forgotten.
void SetGlobalAbility(int button, uint32_t ownerKind, uint32_t owner, uint32_t ability);
// The button's global ability used at the current tick; it must be usable.
void UseGlobalAbility(int button);
// The button's global ability locked or not, until its button is set again.
void LockGlobalAbility(int button, bool locked);
// What the host knows of the button's global ability now; `known` false on an empty button.
AbilityTruth GlobalTruth(int button);
// The same for the global ability of that owner on whichever button holds it.
AbilityTruth GlobalTruthOf(uint32_t ownerKind, uint32_t owner, uint32_t ability);

struct SquadView {
    uint32_t ownerKind = 0, owner = 0;
    std::vector<uint32_t> abilities;
};
SquadView SquadOf(int squad);
// A global button's owner and its one ability; no ability on an empty button.
SquadView GlobalViewOf(int button);

} // namespace sim
