// The main job: the add-on in the simulated game through a whole match, shown as a
// maintainer would watch it: what the match core publishes and logs, and what each button
// shows next to the true remaining time. The case "trace" runs it with [Quellin] Trace=1.
#include <cstdlib>

#include "hud_global_buttons.h"
#include "recharge_host.h"

using namespace sim;

namespace {

size_t g_shownLines;

void ShowNewLines(const Context &ctx)
{
    std::vector<std::string> lines = LogMessages(InWork(ctx, L"MatchState.log"));
    for (; g_shownLines < lines.size(); ++g_shownLines)
        Note("    MatchState.log | %s", lines[g_shownLines].c_str());
}

void ShowState(const Context &ctx, const char *stage)
{
    const MatchCoreRecord *record = PublishedRecord();
    unsigned ms = record->gameTimeMs();
    Note("%-30s loading %d  running %d  online %d  ticks %4d  game time %u:%02u", stage, record->isLoading(),
         record->isRunning(), record->isOnline(), record->tickCount(), ms / 60000, ms / 1000 % 60);
    ShowNewLines(ctx);
}

// A button's part of the line, when it shows a number or has a recharge.
std::string ButtonText(const std::string &name, int shown, const AbilityTruth &truth)
{
    if (shown == 0 && !truth.recharging)
        return "";
    std::string shownText = shown ? Format("%d", shown) : "-";
    return Format("  %s shows %-3s (true %5.1f s)", name.c_str(), shownText.c_str(), truth.msLeft / 1000.0);
}

// One line per second of game time: every button that shows a number or has a recharge.
void ShowButtons(const char *squad)
{
    std::string buttons;
    for (int button = 0; button < kAbilityButtons; ++button)
        buttons += ButtonText(Format("btn%02d", button), ShownSeconds(button), ButtonTruth(button));
    for (int button = 0; button < kGlobalButtons; ++button)
        buttons += ButtonText(Format("global%d", button), ShownGlobalSeconds(button), GlobalTruth(button));
    Note("  %2d:%02d %-8s%s", HostMatchTicks() / 600, HostMatchTicks() / 10 % 60, squad,
         buttons.empty() ? "  no recharge" : buttons.c_str());
}

void Play(HudThread &hud, World &world, int seconds, const char *squad)
{
    for (int second = 0; second < seconds; ++second) {
        hud.PlayTicks(world, 10);
        ShowButtons(squad);
    }
}

} // namespace

SCENARIO(demo)
{
    bool trace = ctx.variant == "trace";
    Note("DOW2.exe stand-in at 0x400000; SimEngine.dll bound; online session (flags 0x8)%s",
         trace ? "; Quellin.ini: Trace=1" : "");
    Note("loading %s as the launcher does", Narrow(ctx.addonBuild).c_str());
    StartRechargeHost(ctx, trace ? "Trace=1\r\n" : "", nullptr, true);
    Note("%s = %s: match core record version %d", CoreVariableName().c_str(), CoreVariableValue().c_str(),
         PublishedRecord()->version);
    ShowState(ctx, "before any match");

    constexpr uint32_t kBolt = 101, kShield = 102, kGrenade = 103;
    DefineAbility(kBolt, 400);
    DefineAbility(kShield, 150);
    DefineAbility(kGrenade, 250);
    int tacticals = AddSquad(1, 0x501, {kShield, kBolt, kGrenade});
    int scouts = AddSquad(1, 0x502, {kBolt});
    constexpr uint32_t kOrbital = 301;
    DefineAbility(kOrbital, 250);
    SetGlobalAbility(0, 0, 0x50, kOrbital);

    static World world;
    HudThread hud;
    HostSimulatePre(world);
    ShowState(ctx, "SimulatePre: loading");
    SelectSquad(tacticals);
    hud.PlayTicks(world, 1);
    ShowState(ctx, "first tick");

    Note("-- the tactical squad uses its shield, then its bolt; the player calls an orbital strike (global)");
    UseAbility(tacticals, kShield);
    UseGlobalAbility(0);
    Play(hud, world, 3, "tactical");
    UseAbility(tacticals, kBolt);
    Play(hud, world, 12, "tactical");
    Note("-- the scouts are selected and use their bolt: a number from the first share");
    SelectSquad(scouts);
    hud.PlayTicks(world, 1);
    UseAbility(scouts, kBolt);
    Play(hud, world, 8, "scouts");
    Note("-- the tactical squad again: its recharges where they stand");
    SelectSquad(tacticals);
    Play(hud, world, 20, "tactical");

    HostSetGameOver(world);
    ShowState(ctx, "SetGameOver");
    hud.PlayTicks(world, 10);
    HostEndScript(world);
    RunLoadingScreenBuilder();
    HostMatchEnd(world);
    ShowState(ctx, "loading screen, match end");

    Note("---- Quellin.log ----");
    Note("%s", ReadFileBytes(InWork(ctx, L"Quellin.log")).c_str());
}
