// The global ability buttons: exact seconds from the host's ticks, the share-based estimate
// when the host gives none, and their numbers hidden by time.
#include <cstdlib>

#include "global_ticks_query.h"
#include "hud_global_buttons.h"
#include "recharge_host.h"

using namespace sim;

namespace {

constexpr uint32_t kOrbital = 301;  // 30 s
constexpr uint32_t kReinforce = 302;  // 60 s

struct GlobalMatch {
    World world;
    HudThread hud;
};

// The HUD with the eight global buttons, two of them holding global abilities; a match
// playing for a second.
GlobalMatch *StartGlobalMatch(const Context &ctx, const std::string &settings = "")
{
    StartRechargeHost(ctx, settings, nullptr, true);
    DefineAbility(kOrbital, 300);
    DefineAbility(kReinforce, 600);
    SetGlobalAbility(0, 0, 0x50, kOrbital);
    SetGlobalAbility(1, 0, 0x50, kReinforce);
    static GlobalMatch match;
    HostSimulatePre(match.world);
    match.hud.PlayTicks(match.world, 10);
    return &match;
}

// Ticks queries made on a button's handle so far (read while the HUD thread idles).
size_t QueriesFor(int button)
{
    size_t count = 0;
    for (const SimEngineCall &call : SimEngineCalls())
        count += call.function == SIM_ENGINE_GLOBAL_TICKS && call.ecx == GlobalHandle(button);
    return count;
}

} // namespace

// While the host reports ticks, the number is the true remaining time taken up to the next
// whole second, at every update.
SCENARIO(global_exact)
{
    GlobalMatch *match = StartGlobalMatch(ctx);
    Expect(HasRechargeLine(ctx, "hooked global ability button update (vtable 01118B4C): exact seconds"),
           "the exact seconds line");
    UseGlobalAbility(0);
    int checked = 0;
    for (int tick = 0; tick < 320; ++tick) {
        match->hud.PlayTicks(match->world, 1);
        int truth = TrueGlobalSecondsLeft(0);
        Expect(ShownGlobalSeconds(0) == truth, "global button 0 to show %d at tick %d, found %d", truth,
               HostMatchTicks(), ShownGlobalSeconds(0));
        checked += truth > 0;
    }
    Expect(checked > 250, "the whole recharge checked (%d ticks)", checked);
    Expect(HasRechargeLine(ctx, "button /global_abilities/global_btn00 -> slot 16 (share 0.0"),
           "the global button's first share identified as slot 16");
    Expect(ShownGlobalSeconds(1) == 0, "nothing on the usable global button");
}

// A query answering 95 ticks stores 9,500 ms at that game time; 2,300 ms of game time later,
// with no further answer, the button shows 8.
SCENARIO(global_remembered_ticks)
{
    GlobalMatch *match = StartGlobalMatch(ctx);
    UseGlobalAbility(1);
    match->hud.PlayTicks(match->world, 5);
    AnswerGlobalTicks(1, 95);
    match->hud.PlayTicks(match->world, 1);
    Expect(ShownGlobalSeconds(1) == 10, "95 ticks to show 10, found %d", ShownGlobalSeconds(1));
    AnswerGlobalTicksNull(1);
    match->hud.PlayTicks(match->world, 23);
    Expect(ShownGlobalSeconds(1) == 8, "2,300 ms later: 8, found %d", ShownGlobalSeconds(1));
}

// Without exact ticks the share estimate takes over while the host draws a sweep: a query
// answering 0, or no entity record in the update's argument.
SCENARIO(global_share_estimate)
{
    GlobalMatch *match = StartGlobalMatch(ctx);
    bool noEntity = ctx.variant == "no_entity";
    if (noEntity)
        SetGlobalEntity(1, GlobalEntity::NoRecord);
    UseGlobalAbility(1);
    match->hud.PlayTicks(match->world, 5);
    if (!noEntity)
        AnswerGlobalTicks(1, 0);
    size_t queriesBefore = QueriesFor(1);
    for (int tick = 0; tick < 100; ++tick) {
        match->hud.PlayTicks(match->world, 1);
        int truth = TrueGlobalSecondsLeft(1);
        Expect(std::abs(ShownGlobalSeconds(1) - truth) <= 1 && ShownGlobalSeconds(1) > 0,
               "the share-based number within a second of %d at tick %d, found %d", truth, HostMatchTicks(),
               ShownGlobalSeconds(1));
    }
    if (noEntity)
        Expect(QueriesFor(1) == queriesBefore && QueriesFor(0) > 0,
               "no query for the button without an entity record, queries for the other");
    // Exact again: the number follows the host's answer at once.
    AnswerGlobalTicks(1, 123);
    SetGlobalEntity(1, GlobalEntity::Present);
    match->hud.PlayTicks(match->world, 2);
    Expect(ShownGlobalSeconds(1) == 13 || ShownGlobalSeconds(1) == 12, "123 ticks to show 13, found %d",
           ShownGlobalSeconds(1));
}

// Without exact ticks, a global recharge that the game holds still while the simulation
// ticks: the share-based number stays at the truth through the stand and after it.
SCENARIO(global_share_stands)
{
    GlobalMatch *match = StartGlobalMatch(ctx);
    UseGlobalAbility(1);
    match->hud.PlayTicks(match->world, 5);
    AnswerGlobalTicks(1, 0);
    auto expectTruth = [match](int ticks, const char *when) {
        for (int tick = 0; tick < ticks; ++tick) {
            match->hud.PlayTicks(match->world, 1);
            int truth = TrueGlobalSecondsLeft(1);
            Expect(std::abs(ShownGlobalSeconds(1) - truth) <= 1 && ShownGlobalSeconds(1) > 0,
                   "%s: the share-based number within a second of %d at tick %d, found %d", when, truth,
                   HostMatchTicks(), ShownGlobalSeconds(1));
        }
    };
    expectTruth(20, "before the stand");
    FreezeGlobalRecharge(1, true);
    int standing = TrueGlobalTicksLeft(1);
    expectTruth(60, "during the stand");
    Expect(TrueGlobalTicksLeft(1) == standing && GlobalTruth(1).recharging,
           "the model's global recharge standing at %d ticks, found %d", standing, TrueGlobalTicksLeft(1));
    FreezeGlobalRecharge(1, false);
    expectTruth(60, "after the stand");
}

// A global number not drawn for more than 120 ms is hidden at the next global update of
// its movie; one drawn a moment ago is not.
SCENARIO(global_stale_by_time)
{
    GlobalMatch *match = StartGlobalMatch(ctx);
    UseGlobalAbility(0);
    UseGlobalAbility(1);
    match->hud.PlayTicks(match->world, 5);
    Expect(ShownGlobalSeconds(0) > 0 && ShownGlobalSeconds(1) > 0, "both global numbers shown");
    // The HUD thread idles; only button 0 is updated from here, a moment apart.
    UpdateGlobalButton(0);
    Expect(ShownGlobalSeconds(1) > 0, "button 1 drawn a moment ago kept");
    Sleep(300);
    UpdateGlobalButton(0);
    Expect(ShownGlobalSeconds(1) == 0, "button 1 not drawn for 300 ms hidden");
    Expect(ShownGlobalSeconds(0) > 0, "button 0, drawn at every update, kept");
}

// A host whose global update is not at its place: its line and no exact ticks. A build that
// updates its global buttons itself then gets no number on them, as the line says; one that
// updates them through the ability button update shows guessed numbers from the sweep.
SCENARIO(global_guessed)
{
    bool throughAbilityUpdate = ctx.variant == "through_ability_update";
    LayHud(MakeHudMovie());
    LayGlobalButtons(HostBytes::Different,
                     throughAbilityUpdate ? GlobalRoute::ThroughAbilityUpdate : GlobalRoute::OwnUpdate);
    LoadSimEngine();
    LayGlobalTicksImport();
    StartHostWithAddon(ctx);
    Expect(HasRechargeLine(ctx, kGlobalUpdateNotHooked), "the line of the global update not hooked");
    DefineAbility(kOrbital, 300);
    SetGlobalAbility(0, 0, 0x50, kOrbital);
    static World world;
    HostSimulatePre(world);
    HudThread hud;
    hud.PlayTicks(world, 5);
    UseGlobalAbility(0);
    hud.PlayTicks(world, 3);
    for (int tick = 0; tick < 250; ++tick) {
        hud.PlayTicks(world, 1);
        int truth = TrueGlobalSecondsLeft(0);
        if (throughAbilityUpdate)
            Expect(ShownGlobalSeconds(0) > 0 && std::abs(ShownGlobalSeconds(0) - truth) <= 1,
                   "a guessed number within a second of %d at tick %d, found %d", truth, HostMatchTicks(),
                   ShownGlobalSeconds(0));
        else
            Expect(ShownGlobalSeconds(0) == 0, "no number on a global button its own update runs, found %d at tick %d",
                   ShownGlobalSeconds(0), HostMatchTicks());
    }
    Expect(SimEngineCallCount(SIM_ENGINE_GLOBAL_TICKS) == 0, "no ticks query without the global hook");
}
