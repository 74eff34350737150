// The recharge numbers on the ability buttons, against the simulator's ground truth.
#include <cstdlib>
#include <cstring>

#include "expected_lines.h"
#include "global_ticks_query.h"
#include "hud_global_buttons.h"
#include "recharge_host.h"
#include "siblings.h"

using namespace sim;

namespace {

constexpr uint32_t kBolt = 101;     // 40 s
constexpr uint32_t kShield = 102;   // 15 s
constexpr uint32_t kGrenade = 103;  // 25 s
constexpr uint32_t kFlash = 104;    // 3 s
constexpr uint32_t kSiege = 105;    // 120 s
constexpr uint32_t kOrbital = 301;  // 30 s, a global ability
constexpr uint32_t kSquadKind = 1;

void DefineAbilities()
{
    DefineAbility(kBolt, 400);
    DefineAbility(kShield, 150);
    DefineAbility(kGrenade, 250);
}

// Every tick from the `from`th on: the shown number within a second of the truth while the
// recharge runs, nothing once it is over.
void ExpectTruth(HudThread &hud, World &world, int button, int ticks, int from = 0)
{
    for (int i = 0; i < ticks; ++i) {
        hud.PlayTicks(world, 1);
        int truth = TrueSecondsLeft(button);
        int shown = ShownSeconds(button);
        if (truth > 0 && i >= from)
            Expect(shown > 0 && std::abs(shown - truth) <= 1,
                   "button %d to show %d (within a second) at tick %d, found %d", button, truth, HostMatchTicks(),
                   shown);
        if (truth == 0)
            Expect(shown == 0, "button %d to show nothing without a recharge (tick %d), found %d", button,
                   HostMatchTicks(), shown);
    }
}

// One squad selected with its abilities (and another squad when `others` are given), a match
// started and played for `ticks`.
struct SquadMatch {
    World world;
    HudThread hud;
    int squad = -1;
    int other = -1;
};

SquadMatch &StartSquadMatch(const std::vector<uint32_t> &abilities, int ticks,
                            const std::vector<uint32_t> &others = {})
{
    DefineAbilities();
    static SquadMatch match;
    match.squad = AddSquad(kSquadKind, 0x501, abilities);
    if (!others.empty())
        match.other = AddSquad(kSquadKind, 0x502, others);
    SelectSquad(match.squad);
    HostSimulatePre(match.world);
    match.hud.PlayTicks(match.world, ticks);
    return match;
}

} // namespace

// A used ability counts down within a second of the truth from the moment its length is
// learned and hides once at its end; a usable button gets no command; an unchanged number
// sends no command at all.
SCENARIO(recharge_countdown)
{
    StartRechargeHost(ctx);
    ExpectLog(InWork(ctx, L"Quellin.log"),
              {kBannerOn, "hooked button SetProgress at 00688620",
               kGlobalUpdateNotHooked,
               "hooked ability button update (vtable 0111AFBC)",
               "hooked the reasons call at 00B9B075: a number only for the game's own recharge (reason 0xD / 0xE)"});
    SquadMatch &match = StartSquadMatch({kShield, kBolt}, 10);
    int squad = match.squad;
    World &world = match.world;
    HudThread &hud = match.hud;
    ClearMovieCalls(TheHudMovie());
    UseAbility(squad, kShield);
    // The length is learned from the second share on.
    ExpectTruth(hud, world, 0, 3, 3);
    ExpectTruth(hud, world, 0, 150);
    Expect(CountCalls("Receive_SetVisible", NumberClip(0)) == 2, "one show and one hide, found %zu",
           CountCalls("Receive_SetVisible", NumberClip(0)));
    Expect(CallsOnButton(1) == 0, "no command for the usable button");
    hud.PlayTicks(world, 20);
    Expect(CountCalls("Receive_SetVisible", NumberClip(0)) == 2, "nothing more once hidden");

    // Many frames within one second of game time: no command at all while the number stays.
    UseAbility(squad, kBolt);
    hud.PlayTicks(world, 5);
    Expect(ShownSeconds(1) > 0, "the second ability's number");
    ClearMovieCalls(TheHudMovie());
    hud.Frames(20);
    Expect(MovieCalls(TheHudMovie()).empty(), "no command in 20 frames of the same tick, found %zu",
           MovieCalls(TheHudMovie()).size());
    Expect(HasRechargeLine(ctx, "/ability_btn00: number in the button's own count clip (copied as ov_cd)"),
           "the copy's line");
}

// A squad selected again shows its recharge where it stands; another squad with the same
// ability gets a number from its first share.
SCENARIO(recharge_selection)
{
    StartRechargeHost(ctx);
    DefineAbilities();
    int first = AddSquad(kSquadKind, 0x501, {kBolt});
    int second = AddSquad(kSquadKind, 0x502, {kGrenade, kBolt});
    SelectSquad(first);
    static World world;
    HostSimulatePre(world);
    HudThread hud;
    hud.PlayTicks(world, 5);
    UseAbility(first, kBolt);
    ExpectTruth(hud, world, 0, 50, 2);

    SelectSquad(second);
    hud.PlayTicks(world, 1);
    Expect(ShownSeconds(0) == 0 && ShownSeconds(1) == 0, "nothing on the second squad's usable buttons");
    hud.PlayTicks(world, 40);
    SelectSquad(first);
    hud.PlayTicks(world, 1);
    Expect(std::abs(ShownSeconds(0) - TrueSecondsLeft(0)) <= 1 && ShownSeconds(0) > 0,
           "the first squad's recharge where it stands at once: %d, found %d", TrueSecondsLeft(0), ShownSeconds(0));

    SelectSquad(second);
    hud.PlayTicks(world, 1);
    UseAbility(second, kBolt);
    hud.PlayTicks(world, 1);
    Expect(std::abs(ShownSeconds(1) - TrueSecondsLeft(1)) <= 1 && ShownSeconds(1) > 0,
           "a number from the second squad's first share: %d, found %d", TrueSecondsLeft(1), ShownSeconds(1));
    ExpectTruth(hud, world, 1, 30);
}

// A locked ability shows none even while it recharges.
SCENARIO(recharge_locked)
{
    StartRechargeHost(ctx);
    SquadMatch &match = StartSquadMatch({kBolt, kShield}, 5);
    int squad = match.squad;
    World &world = match.world;
    HudThread &hud = match.hud;
    UseAbility(squad, kBolt);
    ExpectTruth(hud, world, 0, 20, 2);
    LockAbility(squad, kBolt, true);
    hud.PlayTicks(world, 1);
    Expect(ShownSeconds(0) == 0, "no number while locked, found %d", ShownSeconds(0));
    hud.PlayTicks(world, 20);
    Expect(ShownSeconds(0) == 0, "still none while locked");
    LockAbility(squad, kBolt, false);
    hud.PlayTicks(world, 2);
    Expect(std::abs(ShownSeconds(0) - TrueSecondsLeft(0)) <= 1, "the number back once unlocked");
    LockAbility(squad, kShield, true);
    hud.PlayTicks(world, 5);
    Expect(CallsOnButton(1) == 0, "a locked ability never gets a command");
}

// A new match forgets everything and says how many numbers a kept movie still shows.
SCENARIO(recharge_new_match)
{
    StartRechargeHost(ctx);
    DefineAbilities();
    int squad = AddSquad(kSquadKind, 0x501, {kBolt});
    SelectSquad(squad);
    static World world, next;
    HostSimulatePre(world);
    HudThread hud;
    hud.PlayTicks(world, 20);
    UseAbility(squad, kBolt);
    hud.PlayTicks(world, 30);
    Expect(ShownSeconds(0) > 0, "a number in the first match");
    HostSimulatePre(next);
    hud.PlayTicks(next, 1);
    Expect(HasRechargeLine(ctx, "a new match: the recharges of the match before forgotten (1 numbers to check in a "
                                "kept HUD movie)"),
           "the new match line with one number to check");
    Expect(ShownSeconds(0) == 0, "the old number hidden in the new match");
    hud.PlayTicks(next, 5);
    Expect(CountCalls("Receive_SetVisible", NumberClip(0)) >= 2, "the old number hidden with a command");
}

// Settings: Enabled=0 touches nothing; a digit size and a colour.
SCENARIO(recharge_settings)
{
    bool off = ctx.variant == "off";
    StartRechargeHost(ctx, off ? "Enabled=0\r\n" : "DigitSize=5\r\nColor=ff0000\r\n");
    SquadMatch &match = StartSquadMatch({kShield}, 5);
    int squad = match.squad;
    World &world = match.world;
    HudThread &hud = match.hud;
    UseAbility(squad, kShield);
    hud.PlayTicks(world, 20);
    if (off) {
        ExpectLog(InWork(ctx, L"Quellin.log"),
                  {kBannerOff});
        const HostProfileRow &progress = HostProfileEntry(SITE_SET_PROGRESS);
        Expect(std::memcmp(reinterpret_cast<const void *>(progress.address), progress.bytes, progress.length) == 0,
               "SetProgress untouched");
        Expect(ReadWord(Address(SITE_ABILITY_BUTTON_UPDATE)) == Address(HOST_ABILITY_BUTTON_UPDATE),
               "the ability slot untouched");
        Expect(MovieCalls(TheHudMovie()).empty(), "no movie command");
        return;
    }
    Clip clip = ClipState(TheHudMovie(), NumberClip(0));
    Expect(clip.exists && clip.scaleX == 0.75 && clip.scaleY == 0.75, "scale 0.75 for DigitSize 5 (clamped to 12)");
    Expect(std::abs(clip.x - 41.15) < 1e-9 && std::abs(clip.y - 35.6) < 1e-9, "position (41.15, 35.6), found (%g, %g)",
           clip.x, clip.y);
    Clip text = ClipState(TheHudMovie(), NumberClip(0) + ".count_text");
    Expect(text.textColorSet && text.textColor == 0xFF0000, "the colour ff0000");
    Expect(CountCalls("Receive_SetTextColor", NumberClip(0) + ".count_text") == 1, "one colour command per copy");
    for (const MovieCall &call : MovieCalls(TheHudMovie()))
        if (call.name == "Receive_SetTextColor")
            Expect(call.args.size() == 2 && call.args[1].number == 16711680.0, "the colour as the Number 16711680");
    Expect(ClipState(TheHudMovie(), NumberClip(0) + ".count_text").properties.count("autoSize") == 1,
           "autoSize set on the copy's text");
}

// Hosts that differ: SetProgress bytes (the feature turns off, nothing is patched: no number
// on any button) and the ability slot (its line; the reasons call is left alone; no number on
// the ability buttons, the game's exact seconds on the global ones).
SCENARIO(recharge_host_differs)
{
    bool progress = ctx.variant == "set_progress";
    LayHud(MakeHudMovie());
    LayGlobalButtons();
    LoadSimEngine();
    LayGlobalTicksImport();
    SiblingHook *sibling = MakeSiblingHook();
    if (progress) {
        LaySetProgress(HostBytes::Different);
    } else {
        sibling->previous = Address(HOST_ABILITY_BUTTON_UPDATE);
        LayWord(Address(SITE_ABILITY_BUTTON_UPDATE), sibling->entry);
    }
    std::vector<uint8_t> reasons(reinterpret_cast<const uint8_t *>(Address(SITE_REASONS_CALL)),
                                 reinterpret_cast<const uint8_t *>(Address(SITE_REASONS_CALL)) + 5);
    uint32_t slot = ReadWord(Address(SITE_ABILITY_BUTTON_UPDATE));
    StartHostWithAddon(ctx);
    if (progress)
        ExpectLog(InWork(ctx, L"Quellin.log"), {kBannerOn, "DOW2.exe differs at 00688620: no cooldown numbers"});
    else
        ExpectLog(InWork(ctx, L"Quellin.log"),
                  {kBannerOn, "hooked button SetProgress at 00688620",
                   "hooked global ability button update (vtable 01118B4C): exact seconds",
                   "ability button update not at 0111AFBC: no number on the 16 ability buttons; the global ability "
                   "buttons still get theirs (exact seconds)"});
    Expect(ReadWord(Address(SITE_ABILITY_BUTTON_UPDATE)) == slot, "the ability slot untouched");
    Expect(std::memcmp(reinterpret_cast<const void *>(Address(SITE_REASONS_CALL)), reasons.data(), 5) == 0,
           "the reasons call untouched");

    DefineAbility(kOrbital, 300);
    SetGlobalAbility(0, 0, 0x50, kOrbital);
    SquadMatch &match = StartSquadMatch({kShield}, 3);
    World &world = match.world;
    HudThread &hud = match.hud;
    UseAbility(match.squad, kShield);
    UseGlobalAbility(0);
    for (int tick = 0; tick < 40; ++tick) {
        hud.PlayTicks(world, 1);
        int truth = progress ? 0 : TrueGlobalSecondsLeft(0);
        Expect(ShownGlobalSeconds(0) == truth, "the global button to show %d at tick %d, found %d", truth,
               HostMatchTicks(), ShownGlobalSeconds(0));
    }
    Expect(TrueSecondsLeft(0) > 0 && CallsOnButton(0) == 0, "no command for the recharging ability button");
    if (progress)
        Expect(MovieCalls(TheHudMovie()).empty(), "no number drawn without the SetProgress hook");
    else
        Expect(SiblingCalls(sibling) > 0, "the HUD updating its buttons through the sibling's hook");
}

// A button whose movie has no count clip gets no number: its line once, and the copy tried
// again only for a new recharge on the button or five seconds later, not at every update.
SCENARIO(recharge_no_count_clip)
{
    StartRechargeHost(ctx, "", MakeHudMovie({"ability_btn00.count"}));
    SquadMatch &match = StartSquadMatch({kShield, kBolt}, 3);
    int squad = match.squad;
    World &world = match.world;
    HudThread &hud = match.hud;
    const std::string line = "/ability_btn00: no count clip to copy - no number on this button";
    const std::wstring log = InWork(ctx, L"Quellin.log");
    ClearMovieCalls(TheHudMovie());
    DWORD start = GetTickCount();
    UseAbility(squad, kShield);
    UseAbility(squad, kBolt);
    hud.PlayTicks(world, 100, 2);
    // Each try is an existence test and a copy; one more try for every five seconds gone by.
    size_t tries = 1 + (GetTickCount() - start) / 5000;
    Expect(CountMessages(log, line) == 1, "the no count clip line once in 200 frames, found %zu",
           CountMessages(log, line));
    Expect(CallsOnButton(0) <= 2 * tries, "at most %zu commands for the button in 200 frames, found %zu", 2 * tries,
           CallsOnButton(0));
    Expect(!ClipState(TheHudMovie(), NumberClip(0)).exists, "no copy on the button");
    Expect(CountCalls("Receive_SetText", NumberClip(0) + ".count_text") == 0, "no text for it");
    Expect(ShownSeconds(1) > 0, "the other button still gets its number");

    hud.PlayTicks(world, 60);  // the shield's recharge over
    ClearMovieCalls(TheHudMovie());
    UseAbility(squad, kShield);
    hud.PlayTicks(world, 5);
    Expect(CallsOnButton(0) == 2, "one more try for the new recharge, found %zu commands", CallsOnButton(0));
    Sleep(5000);
    ClearMovieCalls(TheHudMovie());
    hud.PlayTicks(world, 5);
    Expect(CallsOnButton(0) == 2, "one more try five seconds later, found %zu commands", CallsOnButton(0));
    Expect(CountMessages(log, line) == 1, "still the one line, found %zu", CountMessages(log, line));
}

// The button's count clip dropped by the game after its number's first copy was made: the
// copy for the last seconds ("soon", SoonSeconds=5), or the one in the game's own colour once
// Color=00FF00 went back to FFFFFF ("own"), cannot be made, and its line names that copy.
SCENARIO(recharge_copy_refused)
{
    bool soon = ctx.variant == "soon";
    const std::string copy = NumberClip(0) + (soon ? "_soon" : "_own");
    StartRechargeHost(ctx, soon ? "SoonSeconds=5\r\n" : "Color=00FF00\r\n");
    SquadMatch &match = StartSquadMatch({kShield}, 3);
    UseAbility(match.squad, kShield);
    match.hud.PlayTicks(match.world, 5);
    Expect(ShownOnButton(0).copy == NumberClip(0), "the number in its first copy");
    RemoveClip(TheHudMovie(), "ability_btn00.count");
    if (soon) {
        while (TrueSecondsLeft(0) > 4)
            match.hud.PlayTicks(match.world, 1);
    } else {
        WriteEditedFile(InWork(ctx, L"Quellin.ini"), "[Quellin]\r\nColor=FFFFFF\r\n");
        FramesUntil(match.hud, [&ctx] { return HasRechargeLine(ctx, "Quellin.ini re-read"); }, 5000);
        match.hud.PlayTicks(match.world, 2);
    }
    Expect(CountCalls("Receive_DuplicateMovieClip", "/ability_btn00/count") == 2 &&
               !ClipState(TheHudMovie(), copy).exists,
           "%s tried and not made", copy.c_str());
    std::string line =
        "/ability_btn00: the count clip could not be copied as " + copy.substr(copy.find('.') + 1) +
        " - no number on this button";
    Expect(HasRechargeLine(ctx, line), "the line \"%s\"", line.c_str());
    Expect(!HasRechargeLine(ctx, "/ability_btn00: no count clip to copy"), "no line of a first copy that failed");
}

// Host objects that fail their tests get no command and cause no crash: a movie whose
// virtual table lies outside the read-only data, an identification path that cannot be
// read, a slash path without a NUL.
SCENARIO(recharge_bad_objects)
{
    StartRechargeHost(ctx);
    SquadMatch &match = StartSquadMatch({kShield, kBolt, kGrenade}, 2);
    int squad = match.squad;
    World &world = match.world;
    HudThread &hud = match.hud;

    // Button 0: its form leads to a movie whose table lies one byte below the range.
    static uint32_t badMovie[1] = {0xF87000 - 1};
    static uint32_t badForm[2] = {0, reinterpret_cast<uint32_t>(badMovie)};
    uint32_t formAddress = reinterpret_cast<uint32_t>(badForm);
    std::memcpy(ButtonWidget(0) + kWidgetForm, &formAddress, 4);
    // Button 1: a slash path of 48 bytes without a NUL.
    std::memset(ButtonWidget(1) + kWidgetSlashPath, 'a', kWidgetSlashPathBytes);
    ButtonWidget(1)[kWidgetSlashPath] = '/';
    // Button 2: a widget whose identification path lies in memory that cannot be read.
    auto *pages = static_cast<uint8_t *>(VirtualAlloc(nullptr, 0x2000, MEM_RESERVE, PAGE_NOACCESS));
    VirtualAlloc(pages, 0x1000, MEM_COMMIT, PAGE_READWRITE);
    uint8_t *cut = pages + 0x1000 - kWidgetIdentification + 0x100;
    std::memcpy(cut, ButtonWidget(2), 0x1000 - (cut - pages));
    uint32_t cutAddress = reinterpret_cast<uint32_t>(cut);
    std::memcpy(ButtonControl(2) + kControlWidget, &cutAddress, 4);

    ClearMovieCalls(TheHudMovie());
    UseAbility(squad, kShield);
    UseAbility(squad, kBolt);
    UseAbility(squad, kGrenade);
    hud.PlayTicks(world, 20);
    Expect(CallsOnButton(0) == 0 && CallsOnButton(1) == 0 && CallsOnButton(2) == 0,
           "no command for the three buttons, found %zu, %zu, %zu", CallsOnButton(0), CallsOnButton(1),
           CallsOnButton(2));
}

// A recharge the game holds still while the simulation ticks: the number stays at the truth
// while the sweep stands, is hidden once it stood for more than 15 ticks, and is right again
// as soon as the sweep moves. Nothing of the stand is learned: another squad with the same
// ability gets the true number from its first share.
SCENARIO(recharge_sweep_stops)
{
    StartRechargeHost(ctx);
    SquadMatch &match = StartSquadMatch({kBolt}, 5, {kBolt});
    int squad = match.squad;
    World &world = match.world;
    HudThread &hud = match.hud;
    UseAbility(squad, kBolt);
    ExpectTruth(hud, world, 0, 30, 2);
    FreezeRecharge(squad, kBolt, true);
    for (int stood = 1; stood <= 37; ++stood) {
        hud.PlayTicks(world, 1);
        int truth = TrueSecondsLeft(0);
        if (stood <= 15)
            Expect(std::abs(ShownSeconds(0) - truth) <= 1 && ShownSeconds(0) > 0,
                   "%d while the sweep stood for %d ticks, found %d", truth, stood, ShownSeconds(0));
        else
            Expect(ShownSeconds(0) == 0, "no number once the sweep stood for %d ticks, found %d", stood,
                   ShownSeconds(0));
    }
    FreezeRecharge(squad, kBolt, false);
    ExpectTruth(hud, world, 0, 100);

    SelectSquad(match.other);
    hud.PlayTicks(world, 1);
    UseAbility(match.other, kBolt);
    ExpectTruth(hud, world, 0, 30);
}

// A recharge that ends and starts again while its squad is not shown: selected again, the
// squad shows the new recharge's true number at once, from the length learned before.
SCENARIO(recharge_restarted_unseen)
{
    StartRechargeHost(ctx);
    SquadMatch &match = StartSquadMatch({kShield}, 5, {kGrenade});
    int first = match.squad;
    World &world = match.world;
    HudThread &hud = match.hud;
    UseAbility(first, kShield);
    ExpectTruth(hud, world, 0, 30, 2);
    SelectSquad(match.other);
    hud.PlayTicks(world, 125);
    UseAbility(first, kShield);  // the first recharge over, the next one begins unseen
    hud.PlayTicks(world, 70);
    SelectSquad(first);
    ExpectTruth(hud, world, 0, 90);
}

// A short ability used again right after its recharge ended shows the new recharge's own
// count, not the last number of the one before.
SCENARIO(recharge_used_again)
{
    StartRechargeHost(ctx);
    DefineAbility(kFlash, 30);
    SquadMatch &match = StartSquadMatch({kFlash}, 5);
    UseAbility(match.squad, kFlash);
    ExpectTruth(match.hud, match.world, 0, 3, 2);
    while (TrueSecondsLeft(0) > 0)
        ExpectTruth(match.hud, match.world, 0, 1);
    for (int again = 0; again < 2; ++again) {
        UseAbility(match.squad, kFlash);
        ExpectTruth(match.hud, match.world, 0, 31);
    }
}

// The one write to a host button: a squad selected again whose sweep the game does not draw
// gets exactly one push in that update, at the true share and within 0.001 to 0.998 (a share
// above 0.998 is pushed as 0.998); while the game draws the true sweep itself, none.
SCENARIO(recharge_sweep_pushed)
{
    StartRechargeHost(ctx);
    DefineAbility(kSiege, 1200);
    SquadMatch &match = StartSquadMatch({kBolt, kSiege}, 5, {kShield});
    int first = match.squad;
    int second = match.other;
    World &world = match.world;
    HudThread &hud = match.hud;
    UseAbility(first, kBolt);
    UseAbility(first, kSiege);
    int siegeUsed = HostMatchTicks();
    hud.PlayTicks(world, 10);

    // Draws on the two buttons in one update each (`ticks` of them), the game's own and pushed.
    uint32_t before[2];
    auto play = [&](int ticks) {
        for (int button = 0; button < 2; ++button)
            before[button] = SweepDraws(button);
        hud.PlayTicks(world, ticks);
    };
    auto drawn = [&](int button) { return SweepDraws(button) - before[button]; };
    play(20);
    Expect(drawn(0) == 20 && drawn(1) == 20, "only the game's own sweeps while it draws them: %u and %u in 20 updates",
           drawn(0), drawn(1));

    SelectSquad(second);
    hud.PlayTicks(world, 40);
    SetSweepsDrawn(false);
    SelectSquad(first);
    play(1);
    for (int button = 0; button < 2; ++button) {
        AbilityTruth truth = ButtonTruth(button);
        float pushed = DrawnSweep(button);
        Expect(drawn(button) == 1, "one push on button %d, found %u draws", button, drawn(button));
        Expect(pushed >= 0.001f && pushed <= 0.998f && std::abs(pushed - truth.share) < 0.001f,
               "button %d pushed at the true share %g, found %g", button, truth.share, pushed);
        Expect(std::abs(ShownSeconds(button) - TrueSecondsLeft(button)) <= 1 && ShownSeconds(button) > 0,
               "button %d to show %d, found %d", button, TrueSecondsLeft(button), ShownSeconds(button));
    }
    SetSweepsDrawn(true);
    play(10);
    Expect(drawn(0) == 10 && drawn(1) == 10, "no push once the game draws the true sweep: %u and %u in 10 updates",
           drawn(0), drawn(1));

    // Selected again a tick before the siege ends, its true share above 0.998.
    SelectSquad(second);
    hud.PlayTicks(world, siegeUsed + 1198 - HostMatchTicks());
    SetSweepsDrawn(false);
    SelectSquad(first);
    play(1);
    Expect(ButtonTruth(1).share > 0.998f && TrueSecondsLeft(1) == 1, "the siege's last tick, found share %g",
           ButtonTruth(1).share);
    Expect(drawn(1) == 1 && DrawnSweep(1) == 0.998f, "one push at 0.998, found %u draws, the last %g", drawn(1),
           DrawnSweep(1));
    Expect(drawn(0) == 1 && DrawnSweep(0) == 0.0f, "the usable button only cleared by the game, found %u draws, %g",
           drawn(0), DrawnSweep(0));
    SetSweepsDrawn(true);
}

// After a selection change the game stops updating buttons it no longer uses: their
// numbers are hidden once two passes went by without them.
SCENARIO(recharge_selection_hides)
{
    StartRechargeHost(ctx, "Trace=1\r\n");
    SquadMatch &match = StartSquadMatch({kShield, kBolt, kGrenade}, 5);
    int squad = match.squad;
    World &world = match.world;
    HudThread &hud = match.hud;
    UseAbility(squad, kGrenade);
    hud.PlayTicks(world, 10);
    Expect(ShownSeconds(2) > 0, "a number on button 2");
    SetUpdatedAbilityButtons(1);
    hud.PlayTicks(world, 1);
    Expect(ShownSeconds(2) > 0, "kept while its last pass is one pass ago");
    Sleep(60);
    hud.PlayTicks(world, 2);
    Expect(ShownSeconds(2) == 0, "hidden after two passes without an update and 50 ms");
    Expect(CountCalls("Receive_SetVisible", NumberClip(2)) == 2, "one show, one hide");
    Expect(HasRechargeLine(ctx, "trace slot 2: number off ("), "the stale number's trace line");
}
