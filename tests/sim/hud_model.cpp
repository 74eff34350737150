// The simulated match's abilities, squads, global abilities and recharges, read against the
// host's tick.
#include "hud_model.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "match_host.h"

namespace sim {

namespace {

// One owner's use of an ability: the elapsed part of its recharge, in ticks at the rate its
// length says, goes on from `progress` at game time `since`, `rate` times as fast.
struct Use {
    bool used = false;
    // Truth compares this with HostMatchNumber(), so a recharge still running when a match ends
    // doesn't carry over into the next one, whose ticks `since` knows nothing of.
    uint32_t match = 0;  // uses of an earlier match are over
    double since = 0;
    double progress = 0;
    // Stays above 0, which SetRechargeRate checks: Truth divides by it.
    double rate = 1;
    bool locked = false;
    bool heldBack = false;
    bool frozen = false;  // the recharge stands at `progress`
};

// Also serves as a global button, with at most one ability in its view, so squads and global
// buttons share the recharge code below.
struct Squad {
    SquadView view;
    std::map<uint32_t, Use> uses;       // by ability
    // Holds positive lengths only; an ability missing here takes the shared length in
    // Model::lengths.
    std::map<uint32_t, int> ownTicks;  // the squad's own length of an ability
};

struct Model {
    Model() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::map<uint32_t, int> lengths;  // recharge ticks by ability
    std::vector<Squad> squads;
    Squad globals[kGlobalButtons];  // each holding the button's one global ability, or none
    // Read without the lock by RequestedSquad, as `selections` is by SelectionCount; hence
    // volatile, and written with Interlocked calls.
    volatile long requested = -1;
    volatile long selections = 0;  // counts SelectSquad calls, so that a new model's squad 0 is taken anew
    bool fromClock = false;
    volatile double phaseTime = 0;  // the tick and phase last set, stored once: held in memory,
                                    // it compares equal to itself wherever it is read
    int32_t phaseTick = -1;         // the tick the phase belongs to
};

Model &TheModel()
{
    // Constructed at the first call, so the critical section is initialized before anything can
    // enter it.
    static Model model;
    return model;
}

// Holds the model's lock for a scope. A critical section may be entered again by the thread that
// owns it, so nesting does not block.
class Locked {
public:
    Locked() { EnterCriticalSection(&TheModel().lock); }
    ~Locked() { LeaveCriticalSection(&TheModel().lock); }
};

// Under the model's lock.
double Now()
{
    const Model &model = TheModel();
    int32_t tick = HostMatchTicks();
    // The phase counts only during the tick it was set in. With tick 120 and phase 0.25 this gives
    // 120.25; once the host is at tick 121 and no new phase is set, it gives 121, not the stale
    // 120.25.
    return model.fromClock && model.phaseTick == tick ? model.phaseTime : tick;
}

// Call and use the result under the lock: the reference points into a vector, and a push_back in
// AddSquad may move its elements.
Squad &SquadAt(int squad)
{
    Model &model = TheModel();
    Expect(squad >= 0 && static_cast<size_t>(squad) < model.squads.size(), "squad %d of %zu", squad,
           model.squads.size());
    return model.squads[squad];
}

Squad &GlobalAt(int button)
{
    Expect(button >= 0 && button < kGlobalButtons, "a global button 0..%d, given %d", kGlobalButtons - 1, button);
    return TheModel().globals[button];
}

uint32_t GlobalAbilityOf(const Squad &global)
{
    return global.view.abilities.empty() ? 0 : global.view.abilities[0];
}

// Makes an unused Use at the first call for an ability. Map references survive insertions, so
// callers may hold this one across a call of Truth, which looks up the same map.
Use &UseOf(Squad &squad, uint32_t ability)
{
    const std::vector<uint32_t> &abilities = squad.view.abilities;
    Expect(std::find(abilities.begin(), abilities.end(), ability) != abilities.end(),
           "ability %u among the squad's (owner kind %u, owner %u)", ability, squad.view.ownerKind, squad.view.owner);
    return squad.uses[ability];
}

// Looked up at each call rather than stored at the use, so defining an ability again also changes
// the recharges already running on the shared length.
int LengthOf(const Squad &squad, uint32_t ability)
{
    auto own = squad.ownTicks.find(ability);
    return own != squad.ownTicks.end() ? own->second : TheModel().lengths[ability];
}

// Not capped at the length; Truth decides whether the recharge is over. From progress 20 at time
// 30 with rate 2, time 50 gives 20 + 20 * 2 = 60.
double ProgressAt(const Use &use, double time)
{
    return use.frozen ? use.progress : use.progress + (time - use.since) * use.rate;
}

// The recharge goes on from here: what came before is in its progress.
void Settle(Use &use)
{
    double now = Now();
    use.progress = ProgressAt(use, now);
    use.since = now;
}

// Starts a recharge from zero. The rate, the lock and the holding back stay as they were, since
// they belong to the ability and not to one use of it.
void MarkUsed(Use &use)
{
    use.used = true;
    use.match = HostMatchNumber();
    use.since = Now();
    use.progress = 0;
    use.frozen = false;
}

AbilityTruth Truth(Squad &squad, uint32_t ability)
{
    AbilityTruth truth;
    truth.known = true;
    const Use &use = squad.uses[ability];
    int length = LengthOf(squad, ability);
    double progress = ProgressAt(use, Now());
    // Over as soon as progress reaches the length: used at tick 5 with length 10 and rate 1, it
    // still recharges at tick 14 and no longer at tick 15.
    truth.recharging = use.used && use.match == HostMatchNumber() && progress < length;
    truth.locked = use.locked;
    truth.heldBack = use.heldBack;
    truth.usable = !truth.recharging && !truth.locked && !truth.heldBack;
    // The whole recharge at the present rate, given even when none runs: length 100 at rate 2 is
    // 50 ticks.
    truth.fullTicks = length / use.rate;
    if (truth.recharging) {
        truth.frozen = use.frozen;
        // As the game divides: the elapsed ticks by the recharge's, each a float.
        truth.share = static_cast<float>(progress) / static_cast<float>(length);
        // Positive before rounding, since progress is below the length here. Length 100, progress
        // 60 and rate 2 leave 20 ticks, times kTickMs. While frozen, this figure stands still too.
        truth.msLeft = static_cast<uint32_t>(std::llround((length - progress) / use.rate * kTickMs));
        truth.reasons.push_back(kReasonRecharging);
    }
    if (truth.locked)
        truth.reasons.push_back(kReasonLocked);
    if (truth.heldBack)
        truth.reasons.push_back(kReasonHeldBack);
    return truth;
}

// The truth of the owner's ability among these squads; unknown when none of them has it.
AbilityTruth FindTruth(Squad *begin, Squad *end, uint32_t ownerKind, uint32_t owner, uint32_t ability)
{
    // The first match wins. An empty global button has no abilities and so never matches, even for
    // owner kind 0 and owner 0.
    for (Squad *squad = begin; squad != end; ++squad) {
        const std::vector<uint32_t> &abilities = squad->view.abilities;
        if (squad->view.ownerKind == ownerKind && squad->view.owner == owner &&
            std::find(abilities.begin(), abilities.end(), ability) != abilities.end())
            return Truth(*squad, ability);
    }
    return AbilityTruth{};
}

// Under the model's lock.
void Freeze(Squad &squad, Use &use, uint32_t ability, bool frozen, const char *what)
{
    Expect(use.frozen != frozen, "%s %s", what, frozen ? "not frozen already" : "frozen before it is unfrozen");
    if (frozen)
        Expect(Truth(squad, ability).recharging, "%s recharging when frozen at tick %d", what, HostMatchTicks());
    // Must come before the flag changes, because ProgressAt reads the old flag. Used at tick 10
    // and frozen at 30, the progress settles at 20; unfrozen at 50, it is still 20 and counts on
    // from 50. With the flag set first, freezing would lose the 20 ticks and unfreezing would add
    // the frozen ones.
    Settle(use);
    use.frozen = frozen;
}

// Under the model's lock.
void Restart(Squad &squad, Use &use, uint32_t ability, const char *what)
{
    // A running recharge is already marked used and of the current match, so only its time,
    // progress and frozen flag need setting below.
    Expect(Truth(squad, ability).recharging, "%s recharging when started again at tick %d", what, HostMatchTicks());
    use.since = Now();
    use.progress = 0;
    use.frozen = false;
}

void EndEarly(Squad &squad, Use &use, uint32_t ability, const char *what)
{
    Expect(Truth(squad, ability).recharging, "%s recharging when ended early at tick %d", what, HostMatchTicks());
    // Enough to end it: Truth ignores progress unless `used` is set, and MarkUsed resets progress
    // before it counts again.
    use.used = false;
    use.frozen = false;
}

// Checks that the button has an ability and hands it back, so callers can index `uses` directly
// without the check in UseOf. Call under the lock.
Squad &GlobalWithAbility(int button, uint32_t *ability)
{
    Squad &global = GlobalAt(button);
    *ability = GlobalAbilityOf(global);
    Expect(*ability != 0, "a global ability on global button %d", button);
    return global;
}

} // namespace

void DefineAbility(uint32_t ability, int rechargeTicks)
{
    Expect(ability != 0 && rechargeTicks >= 1, "an ability id other than 0 and a recharge of a tick or more, given %u "
           "and %d", ability, rechargeTicks);
    Locked lock;
    TheModel().lengths[ability] = rechargeTicks;
}

// `ownTicks` pairs with `abilities` by position; an entry that is missing, 0 or negative leaves
// the shared length. Abilities {7, 9} with {0, 50} give 9 a length of 50 and leave 7 as defined.
// The index returned stays valid until ForgetModel, as squads are only appended.
int AddSquad(uint32_t ownerKind, uint32_t owner, const std::vector<uint32_t> &abilities,
             const std::vector<int> &ownTicks)
{
    Expect(ownerKind <= 2, "owner kind 0, 1 or 2, given %u", ownerKind);
    Expect(abilities.size() <= static_cast<size_t>(kMaxSquadAbilities), "at most %d abilities, given %zu",
           kMaxSquadAbilities, abilities.size());
    Expect(ownTicks.size() <= abilities.size(), "an own length for at most each of the %zu abilities, given %zu",
           abilities.size(), ownTicks.size());
    Locked lock;
    Model &model = TheModel();
    for (uint32_t ability : abilities)
        Expect(model.lengths.count(ability) == 1, "ability %u defined before a squad has it", ability);
    // FindTruth looks squads up by owner, so two with the same owner would make its answer depend
    // on their order.
    for (const Squad &squad : model.squads)
        Expect(squad.view.ownerKind != ownerKind || squad.view.owner != owner, "one squad of owner kind %u, owner %u",
               ownerKind, owner);
    Squad squad;
    squad.view = SquadView{ownerKind, owner, abilities};
    for (size_t i = 0; i < ownTicks.size(); ++i)
        if (ownTicks[i] > 0)
            squad.ownTicks[abilities[i]] = ownTicks[i];
    model.squads.push_back(squad);
    return static_cast<int>(model.squads.size()) - 1;
}

// Phases are recorded by SetFramePhase either way; turning this on therefore takes effect at once
// if one was set during the current tick.
void SetSweepFromClock(bool fromClock)
{
    Locked lock;
    TheModel().fromClock = fromClock;
}

bool SweepFromClock()
{
    Locked lock;
    return TheModel().fromClock;
}

// An earlier phase is refused only within the same tick: after 0.6, a 0.4 changes nothing. At
// another tick any phase is taken, also at a lower one, as when ticks start over.
void SetFramePhase(double phase)
{
    Expect(phase >= 0.0 && phase < 1.0, "a frame's phase within its tick, 0 to below 1, given %g", phase);
    Locked lock;
    Model &model = TheModel();
    int32_t tick = HostMatchTicks();
    if (model.phaseTick == tick && tick + phase < model.phaseTime)
        return;  // game time does not go back within a tick
    model.phaseTime = tick + phase;
    model.phaseTick = tick;
}

double ModelTime()
{
    Locked lock;
    return Now();
}

void UseAbility(int squad, uint32_t ability)
{
    Locked lock;
    Squad &at = SquadAt(squad);
    Use &use = UseOf(at, ability);
    Expect(Truth(at, ability).usable, "ability %u of squad %d usable at tick %d", ability, squad, HostMatchTicks());
    MarkUsed(use);
}

// Leaves the recharge alone: it runs on under the lock, and Truth then reports both reasons.
void LockAbility(int squad, uint32_t ability, bool locked)
{
    Locked lock;
    Squad &at = SquadAt(squad);
    UseOf(at, ability).locked = locked;
}

void FreezeRecharge(int squad, uint32_t ability, bool frozen)
{
    Locked lock;
    Squad &at = SquadAt(squad);
    Freeze(at, UseOf(at, ability), ability, frozen, Format("ability %u of squad %d", ability, squad).c_str());
}

void FreezeGlobalRecharge(int button, bool frozen)
{
    Locked lock;
    uint32_t ability;
    Squad &global = GlobalWithAbility(button, &ability);
    Freeze(global, global.uses[ability], ability, frozen, Format("the global ability of button %d", button).c_str());
}

void RestartRecharge(int squad, uint32_t ability)
{
    Locked lock;
    Squad &at = SquadAt(squad);
    Restart(at, UseOf(at, ability), ability, Format("ability %u of squad %d", ability, squad).c_str());
}

void EndRechargeEarly(int squad, uint32_t ability)
{
    Locked lock;
    Squad &at = SquadAt(squad);
    EndEarly(at, UseOf(at, ability), ability, Format("ability %u of squad %d", ability, squad).c_str());
}

// Independent of the lock: an ability with both set becomes usable only when both are cleared and
// no recharge runs.
void HoldBackAbility(int squad, uint32_t ability, bool heldBack)
{
    Locked lock;
    Squad &at = SquadAt(squad);
    UseOf(at, ability).heldBack = heldBack;
}

void SetRechargeRate(int squad, uint32_t ability, double rate)
{
    Expect(rate > 0.0, "a rate above 0, given %g", rate);
    Locked lock;
    Use &use = UseOf(SquadAt(squad), ability);
    // Banks the progress made at the old rate, so that the new one applies from now on only. Used
    // at tick 10 with rate 1 and set to 2 at tick 30, it has 60 ticks of progress at tick 50;
    // without this it would have 80.
    Settle(use);
    use.rate = rate;
}

void RestartGlobalRecharge(int button)
{
    Locked lock;
    uint32_t ability;
    Squad &global = GlobalWithAbility(button, &ability);
    Restart(global, global.uses[ability], ability, Format("the global ability of button %d", button).c_str());
}

void EndGlobalRechargeEarly(int button)
{
    Locked lock;
    uint32_t ability;
    Squad &global = GlobalWithAbility(button, &ability);
    EndEarly(global, global.uses[ability], ability, Format("the global ability of button %d", button).c_str());
}

AbilityTruth TruthOf(uint32_t ownerKind, uint32_t owner, uint32_t ability)
{
    Locked lock;
    std::vector<Squad> &squads = TheModel().squads;
    return FindTruth(squads.data(), squads.data() + squads.size(), ownerKind, owner, ability);
}

// Replaces the button's whole state, so its recharge, lock and frozen flag are gone even when the
// same ability is set again. Ability 0 empties the button.
void SetGlobalAbility(int button, uint32_t ownerKind, uint32_t owner, uint32_t ability)
{
    Expect(ownerKind <= 2, "owner kind 0, 1 or 2, given %u", ownerKind);
    Locked lock;
    Expect(ability == 0 || TheModel().lengths.count(ability) == 1, "ability %u defined before a global button has it",
           ability);
    Squad global;
    if (ability)
        global.view = SquadView{ownerKind, owner, {ability}};
    GlobalAt(button) = global;
}

void UseGlobalAbility(int button)
{
    Locked lock;
    uint32_t ability;
    Squad &global = GlobalWithAbility(button, &ability);
    Expect(Truth(global, ability).usable, "the global ability of button %d usable at tick %d", button,
           HostMatchTicks());
    MarkUsed(global.uses[ability]);
}

void LockGlobalAbility(int button, bool locked)
{
    Locked lock;
    uint32_t ability;
    Squad &global = GlobalWithAbility(button, &ability);
    global.uses[ability].locked = locked;
}

AbilityTruth GlobalTruth(int button)
{
    Locked lock;
    Squad &global = GlobalAt(button);
    uint32_t ability = GlobalAbilityOf(global);
    return ability ? Truth(global, ability) : AbilityTruth{};
}

// Nothing keeps two buttons from holding the same ability and owner; the lower-numbered button
// then answers.
AbilityTruth GlobalTruthOf(uint32_t ownerKind, uint32_t owner, uint32_t ability)
{
    Locked lock;
    Squad *globals = TheModel().globals;
    return FindTruth(globals, globals + kGlobalButtons, ownerKind, owner, ability);
}

void ForgetModel()
{
    Locked lock;
    Model &model = TheModel();
    model.lengths.clear();
    model.squads.clear();
    for (Squad &global : model.globals)
        global = Squad{};
    model.fromClock = false;
    // Enough to drop the phase: `phaseTime` is read only when this equals the host's tick.
    model.phaseTick = -1;
    InterlockedExchange(&model.requested, -1);
    // Counted up, not reset, so a count remembered from before differs from the new one.
    InterlockedIncrement(&model.selections);
}

// -1 selects no squad and skips the check. The request is stored before the count goes up, so a
// thread that sees the new count then reads this request or a later one. Selecting the same squad
// again counts as well.
void SelectSquad(int squad)
{
    if (squad != -1) {
        Locked lock;
        SquadAt(squad);
    }
    InterlockedExchange(&TheModel().requested, squad);
    InterlockedIncrement(&TheModel().selections);
}

long SelectionCount()
{
    return TheModel().selections;
}

int RequestedSquad()
{
    return TheModel().requested;
}

// Returns a copy, made under the lock, which stays usable when the model changes afterwards.
SquadView SquadOf(int squad)
{
    Locked lock;
    return SquadAt(squad).view;
}

SquadView GlobalViewOf(int button)
{
    Locked lock;
    return GlobalAt(button).view;
}

} // namespace sim
