// The main job: the add-on in the simulated game through a whole match, shown as a
// maintainer would watch it: what the match core publishes and logs, what each button shows
// next to the true remaining time, and the match clock an older add-on asked for, where it
// sits and what it shows next to the true game time; at the end a picture of the HUD,
// hud.svg. The case is a list of "trace" ([Quellin] Trace=1), "soon=<seconds>" ([Quellin]
// SoonSeconds), "tenths=<seconds>" (TenthsSeconds), "soon-size=<size>" (SoonSize) and
// "clock=<place>" (top, under, left, menu or minimap; top when not given), separated by commas.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "clock_host.h"
#include "hud_global_buttons.h"
#include "hud_picture.h"
#include "recharge_host.h"

using namespace sim;

namespace {

// New lines of the match core's log, which moves to the older add-on's log at showClock.
void ShowNewLines(const Context &ctx)
{
    static size_t shown[2];
    const std::wstring logs[2] = {InWork(ctx, L"MatchState.log"), OrvaneLog(ctx)};
    const char *names[2] = {"MatchState.log", "Orvane.log"};
    for (int log = 0; log < 2; ++log) {
        std::vector<std::string> lines = LogMessages(logs[log]);
        for (; shown[log] < lines.size(); ++shown[log])
            Note("    %-14s | %s", names[log], lines[shown[log]].c_str());
    }
}

// Where the clock sits: its host and field, once whenever that changes.
std::string g_clockPlace;

std::string ClockPart()
{
    for (HudFormKind host : {kMenuButtonForm, kVictoryPanel, kMinimapPanel}) {
        ShownClock shown = ClockIn(host);
        if (!shown.visible)
            continue;
        std::string place = Format("clock in the %s movie at %.2f,%.2f, %gx%g", HudFormName(host), shown.clock.x,
                                   shown.clock.y, shown.clock.width, shown.clock.height);
        if (place != g_clockPlace)
            Note("  -- %s", (g_clockPlace = place).c_str());
        uint32_t ms = TrueGameMs();
        return Format("  clock %-9s (true %02u:%06.3f)", shown.text.c_str(), ms / 60000, ms % 60000 / 1000.0);
    }
    return "  no clock";
}

void ShowState(const Context &ctx, const char *stage)
{
    const MatchCoreRecord *record = PublishedRecord();
    unsigned ms = record->gameTimeMs();
    Note("%-30s loading %d  running %d  online %d  ticks %4d  game time %u:%02u", stage, record->isLoading(),
         record->isRunning(), record->isOnline(), record->tickCount(), ms / 60000, ms / 1000 % 60);
    ShowNewLines(ctx);
}

constexpr uint32_t kSoonColor = 0xFF3030;  // [Quellin] SoonColor's default

// A button's part of the line, when it shows a number or has a recharge; "(soon)" marks a
// number drawn in the soon colour, "(size N)" one drawn at another digit size than 26.
std::string ButtonText(const std::string &name, const ShownNumber &shown, const AbilityTruth &truth)
{
    if (shown.seconds == 0 && !truth.recharging)
        return "";
    std::string shownText = shown.seconds ? shown.text : "-";
    if (shown.seconds && shown.color == kSoonColor)
        shownText += " (soon)";
    if (shown.seconds && shown.scale != 26 / 16.0)
        shownText += Format(" (size %g)", shown.scale * 16);
    return Format("  %s shows %-3s (true %5.1f s)", name.c_str(), shownText.c_str(), truth.msLeft / 1000.0);
}

// One line per second of game time: every button that shows a number or has a recharge.
void ShowButtons(const char *squad)
{
    std::string buttons;
    for (int button = 0; button < kAbilityButtons; ++button)
        buttons += ButtonText(Format("btn%02d", button), ShownOnButton(button), ButtonTruth(button));
    for (int button = 0; button < kGlobalButtons; ++button)
        buttons += ButtonText(Format("global%d", button), ShownOnGlobalButton(button), GlobalTruth(button));
    Note("  %2d:%02d %-8s%s%s", HostMatchTicks() / 600, HostMatchTicks() / 10 % 60, squad, ClockPart().c_str(),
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
    bool trace = ("," + ctx.variant + ",").find(",trace,") != std::string::npos;
    size_t clock = ctx.variant.find("clock=");
    std::string place = clock == std::string::npos ? "top" : ctx.variant.substr(clock + 6);
    place = place.substr(0, place.find(','));
    std::string settings = trace ? "Trace=1\r\n" : "";
    const struct {
        const char *option, *key;
    } keys[] = {{"soon=", "SoonSeconds"}, {"tenths=", "TenthsSeconds"}, {"soon-size=", "SoonSize"}};
    for (const auto &key : keys) {
        size_t at = ("," + ctx.variant).find(std::string(",") + key.option);
        if (at != std::string::npos)
            settings += Format("%s=%d\r\n", key.key, std::atoi(ctx.variant.c_str() + at + std::strlen(key.option)));
    }
    std::string shown = settings;
    for (size_t at; (at = shown.find("\r\n")) != std::string::npos;)
        shown.replace(at, 2, at + 2 < shown.size() ? " " : "");
    Note("DOW2.exe stand-in at 0x400000; SimEngine.dll bound; online session (flags 0x8)%s%s",
         shown.empty() ? "" : "; Quellin.ini: ", shown.c_str());
    Note("loading %s as the launcher does", Narrow(ctx.addonBuild).c_str());
    StartRechargeHost(ctx, settings, nullptr, true);
    Note("%s = %s: match core record version %d", CoreVariableName().c_str(), CoreVariableValue().c_str(),
         PublishedRecord()->version);
    ShowState(ctx, "before any match");
    LayHudForms(MakeMenuButtonMovie(7), MakeVictoryPanelMovie(), MakeMinimapMovie());
    WriteOrvaneIni(ctx, "Place=" + place + "\r\n");
    Note("-- an older clock add-on calls showClock with its Orvane.ini ([Orvane] Place=%s) and its own log",
         place.c_str());
    OlderClockShows(ctx);
    ShowNewLines(ctx);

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
    Play(hud, world, 2, "tactical");
    WriteHudPicture(InWork(ctx, L"hud.svg"));
    // Wine's drive Z: is the machine's root: the picture's path for a browser outside Wine.
    std::string picture = Narrow(InWork(ctx, L"hud.svg"));
    if (picture.rfind("Z:", 0) == 0 || picture.rfind("z:", 0) == 0)
        picture = picture.substr(2);
    std::replace(picture.begin(), picture.end(), '\\', '/');
    Note("-- a picture of the HUD as its movies hold it now: %s", picture.c_str());
    Play(hud, world, 10, "tactical");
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
