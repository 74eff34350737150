// The events of a played match applied to the simulated game and HUD.
#include "play_run.h"

#include <algorithm>

#include "hud_global_buttons.h"

namespace sim {

namespace {

// The add-on knows a new match by its tick count falling back by more than ten from the one
// it last saw: each match ends with a frame at this tick or later.
constexpr int kShortestMatchTicks = 20;

AbilityTruth TruthOfSquad(const PlaySquad &squad, uint32_t ability)
{
    return TruthOf(squad.ownerKind, squad.owner, ability);
}

// The range is tested first, so GlobalTruth is asked only about an index the buttons have; one it
// does not know is refused too.
bool ValidGlobal(int32_t button)
{
    return button >= 0 && button < kGlobalButtons && GlobalTruth(button).known;
}

} // namespace

void PlayRun::Start(const PlayMatch &match)
{
    // Squad looks indices up in this copy, so Step resolves events against the match last started,
    // whatever the caller does to its own.
    match_ = match;
    fault_ = TruthFault{};
    ForgetModel();
    for (const PlayAbility &ability : match.abilities)
        DefineAbility(ability.ability, ability.ticks);
    for (const PlaySquad &squad : match.squads)
        AddSquad(squad.ownerKind, squad.owner, squad.abilities, squad.ownTicks);
    for (const PlayGlobal &global : match.globals)
        SetGlobalAbility(global.button, global.ownerKind, global.owner, global.ability);
    SetSweepsDrawn(true);
    SetAbilityUpdateOrder(UpdateOrderFromSeed(0));
    ClearMovieCalls(TheHudMovie());  // what a match sends is not kept past it
    check_.NewMatch(match);
    HostSimulatePre(world_);
    // No frame yet: a match that stops before its first one still gets a frame from Finish.
    lastFrameTick_ = -1;
    ++figures.matches;
}

// Null when the index is negative or past the list, or when the squad lacks the ability. Shrinking
// takes abilities out of squads while events may still name them, and such events must do nothing.
const PlaySquad *PlayRun::Squad(int32_t at, uint32_t ability) const
{
    if (at < 0 || static_cast<size_t>(at) >= match_.squads.size())
        return nullptr;
    const PlaySquad &squad = match_.squads[at];
    bool has = std::find(squad.abilities.begin(), squad.abilities.end(), ability) != squad.abilities.end();
    return has ? &squad : nullptr;
}

void PlayRun::ChangedCourse(const PlaySquad &squad, uint32_t ability)
{
    check_.CourseChanged(squad.ownerKind, squad.owner, ability, HostMatchTicks());
}

bool PlayRun::Step(const PlayEvent &event)
{
    // Both truths are read before the switch, so each case judges the state the event finds. Use,
    // Restart, EndEarly and Freeze dereference squad on the strength of truth alone, which relies
    // on a default AbilityTruth being neither usable nor recharging.
    const PlaySquad *squad = Squad(event.at, event.ability);
    AbilityTruth truth = squad ? TruthOfSquad(*squad, event.ability) : AbilityTruth{};
    AbilityTruth global = ValidGlobal(event.at) ? GlobalTruth(event.at) : AbilityTruth{};
    switch (event.kind) {
    case PlayKind::Tick:
        HostTicks(world_, 1);
        break;
    case PlayKind::Frame:
        // The value is in thousandths: 250 sets a phase of 0.25.
        SetFramePhase(event.value / 1000.0);
        hud_.Frames(1);
        // Noted before the check, so that a failing frame counts for Finish as well.
        lastFrameTick_ = HostMatchTicks();
        fault_ = check_.CheckFrame(figures);
        if (fault_.rule != TruthRule::None) {
            ++figures.violations;
            return false;
        }
        break;
    case PlayKind::Select:
        if (event.at >= -1 && event.at < static_cast<int32_t>(match_.squads.size()))
            SelectSquad(event.at);
        break;
    case PlayKind::Use:
        if (truth.usable) {
            UseAbility(event.at, event.ability);
            ChangedCourse(*squad, event.ability);
        }
        break;
    case PlayKind::Restart:
    case PlayKind::EndEarly:
        if (truth.recharging) {
            if (event.kind == PlayKind::Restart)
                RestartRecharge(event.at, event.ability);
            else
                EndRechargeEarly(event.at, event.ability);
            ChangedCourse(*squad, event.ability);
        }
        break;
    case PlayKind::Freeze:
        // A freeze to the state already held is passed over; reporting it would give the check a
        // change of course that never happened.
        if (truth.recharging && truth.frozen != (event.value != 0)) {
            FreezeRecharge(event.at, event.ability, event.value != 0);
            ChangedCourse(*squad, event.ability);
        }
        break;
    case PlayKind::Lock:
        if (squad)
            LockAbility(event.at, event.ability, event.value != 0);
        break;
    case PlayKind::HoldBack:
        if (squad)
            HoldBackAbility(event.at, event.ability, event.value != 0);
        break;
    case PlayKind::Sweeps:
        SetSweepsDrawn(event.value != 0);
        break;
    case PlayKind::SweepClock:
        SetSweepFromClock(event.value != 0);
        break;
    case PlayKind::Rate:
        // The value is a percentage, 150 for a rate of 1.5; zero and below are passed over.
        if (squad && event.value > 0) {
            SetRechargeRate(event.at, event.ability, event.value / 100.0);
            ChangedCourse(*squad, event.ability);
        }
        break;
    case PlayKind::Order:
        SetAbilityUpdateOrder(UpdateOrderFromSeed(event.value));
        break;
    case PlayKind::Hitch:
        StallNextFrame(static_cast<DWORD>(event.value));
        break;
    case PlayKind::GlobalUse:
        if (global.usable)
            UseGlobalAbility(event.at);
        break;
    case PlayKind::GlobalFreeze:
        if (global.recharging && global.frozen != (event.value != 0))
            FreezeGlobalRecharge(event.at, event.value != 0);
        break;
    case PlayKind::GlobalRestart:
        if (global.recharging)
            RestartGlobalRecharge(event.at);
        break;
    case PlayKind::GlobalEnd:
        if (global.recharging)
            EndGlobalRechargeEarly(event.at);
        break;
    }
    return true;
}

void PlayRun::Finish()
{
    if (lastFrameTick_ >= kShortestMatchTicks)
        return;
    // With the match at tick 12 this runs 8 more; at tick 25 with its last frame at 18 it runs
    // none, and the frame below is enough.
    if (HostMatchTicks() < kShortestMatchTicks)
        HostTicks(world_, kShortestMatchTicks - HostMatchTicks());
    hud_.Frames(1);
}

long PlayRun::Play(const PlayMatch &match)
{
    Start(match);
    long failed = -1;
    for (size_t i = 0; i < match.events.size() && failed < 0; ++i)
        if (!Step(match.events[i]))
            failed = static_cast<long>(i);
    // Needed after a fault too, or the next match might not look new. Its frame is not checked, so
    // Fault keeps the failing one until the next Start.
    Finish();
    return failed;
}

} // namespace sim
