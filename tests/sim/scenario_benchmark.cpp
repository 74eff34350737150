// Benchmark figures of the recharge numbers on a steady simulated HUD (scripts/benchmark.sh):
// movie commands per button update and per second of game time, heap allocations on the
// hooked paths. It prints; the only checks are that the HUD played.
#include <cstdio>

#include "import_counters.h"
#include "hud_global_buttons.h"
#include "recharge_host.h"

using namespace sim;

SCENARIO(benchmark_hud)
{
    HMODULE addon = StartRechargeHost(ctx, "", nullptr, true);
    CountAllocationsOf(addon);
    std::vector<uint32_t> abilities;
    for (uint32_t i = 0; i < kAbilityButtons; ++i) {
        DefineAbility(200 + i, 300 + 40 * static_cast<int>(i));
        abilities.push_back(200 + i);
    }
    int squad = AddSquad(1, 0x777, abilities);
    for (int button = 0; button < kGlobalButtons; ++button) {
        DefineAbility(300 + button, 500 + 60 * button);
        SetGlobalAbility(button, 0, 0x50, 300 + button);
    }
    SelectSquad(squad);
    static World world;
    HostSimulatePre(world);
    HudThread hud;
    hud.PlayTicks(world, 20);

    constexpr int kFrames = 200;
    constexpr int kButtons = kAbilityButtons + kGlobalButtons;
    ClearMovieCalls(TheHudMovie());
    hud.Frames(kFrames);
    double idle = static_cast<double>(MovieCalls(TheHudMovie()).size()) / (kFrames * kButtons);
    Note("no recharge, %d frames of all 24 buttons: %.3f movie commands per button update (goal 0)", kFrames, idle);

    for (int i = 0; i < 8; ++i)
        UseAbility(squad, abilities[i]);
    for (int button = 0; button < 4; ++button)
        UseGlobalAbility(button);
    hud.PlayTicks(world, 5);
    ClearMovieCalls(TheHudMovie());
    hud.Frames(kFrames);
    double steady = static_cast<double>(MovieCalls(TheHudMovie()).size()) / (kFrames * kButtons);
    Note("12 numbers shown, %d frames within one tick: %.3f movie commands per button update (goal 0)", kFrames,
         steady);

    ResetAllocationCount();
    ClearMovieCalls(TheHudMovie());
    constexpr int kSeconds = 60;
    long visibleSeconds = 0;
    for (int second = 0; second < kSeconds; ++second) {
        hud.PlayTicks(world, 10, 2);
        for (int button = 0; button < kAbilityButtons; ++button)
            visibleSeconds += ShownSeconds(button) > 0;
        for (int button = 0; button < kGlobalButtons; ++button)
            visibleSeconds += ShownGlobalSeconds(button) > 0;
    }
    size_t commands = MovieCalls(TheHudMovie()).size();
    size_t texts = CountCalls("Receive_SetText", "");
    Note("a minute of game time, 2 frames per tick: %.2f movie commands per second, %.2f of them texts, for %.2f "
         "numbers visible on average (goal: one text per visible number and second)",
         static_cast<double>(commands) / kSeconds, static_cast<double>(texts) / kSeconds,
         static_cast<double>(visibleSeconds) / kSeconds);
    Note("heap allocations by the add-on during that minute: %ld (goal 0)", AllocationsCounted());
    Expect(hud.FramesRun() > kFrames * 2, "the HUD to have played");
}
