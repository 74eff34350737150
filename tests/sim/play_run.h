// Plays matches written as events (play_match.h) on the simulated host, one new match each,
// the HUD's frames on its own thread, every frame held against the truth (play_truth.h).
#pragma once

#include <cstdint>
#include <string>

#include "hud_thread.h"
#include "play_match.h"
#include "play_truth.h"

namespace sim {

class PlayRun {
public:
    // The host must have been started with the global buttons (StartRechargeHost(..., true)).
    // The add-on must have been started with these [Quellin] values (PlaySettings::IniLines).
    PlayRun(HudThread &hud, World &world, const PlaySettings &settings = PlaySettings())
        : hud_(hud), world_(world), check_(settings)
    {
    }

    // A new match with these abilities, squads and global abilities; no squad selected, the
    // sweeps drawn per tick, the buttons updated 0..15. Its events are then given to Step.
    void Start(const PlayMatch &match);
    // Applies one event. One that cannot happen now (a use of an ability that is not usable,
    // a freeze of a recharge that does not run, a squad that is not there) is passed over, so
    // that any part of an event list still plays. A frame is checked: false on a fault.
    bool Step(const PlayEvent &event);
    // Ends the match far enough into its ticks that the next one is new to the add-on.
    void Finish();
    // The whole match, stopping at the first fault; the index of the failing event, or -1.
    long Play(const PlayMatch &match);

    const TruthFault &Fault() const { return fault_; }
    PlayFigures figures;

private:
    const PlaySquad *Squad(int32_t at, uint32_t ability) const;
    void ChangedCourse(const PlaySquad &squad, uint32_t ability);

    HudThread &hud_;
    World &world_;
    PlayMatch match_;
    TruthCheck check_;
    TruthFault fault_;
    int32_t lastFrameTick_ = -1;
};

} // namespace sim
