// The last seconds in tenths (TenthsSeconds): every frame's text against the simulator's
// truth, exactly the game's tenth on a global button and within two tenths on an ability
// button, one text a tick and none on a frame whose text stays; a squad selected again inside
// them; and the keys at their defaults sending every command as without them.
#include <cstdlib>

#include "hud_global_buttons.h"
#include "recharge_host.h"

using namespace sim;

namespace {

constexpr uint32_t kShield = 102;   // 15 s
constexpr uint32_t kBolt = 101;     // 40 s
constexpr uint32_t kOrbital = 301;  // 30 s
constexpr int kTenthsSeconds = 3;

// A button as these scenarios follow it.
struct Followed {
    const char *what;
    const char *name;  // its clip's name, in every path that names it: "ability_btn00"
    bool exact;        // a global button: the game's exact ticks
    ShownNumber (*shown)(int);
    AbilityTruth (*truth)(int);
    int button;
};

Followed AbilityButton0()
{
    return Followed{"ability button 0", "ability_btn00", false, ShownOnButton, ButtonTruth, 0};
}

Followed GlobalButton0()
{
    return Followed{"global button 0", "global_btn00", true, ShownOnGlobalButton, GlobalTruth, 0};
}

// The commands on the button's clips from the movie's call `from` on, but for the checks that
// its copy is still there, each named with its path and first value.
std::vector<std::string> CommandsOn(const Followed &button, size_t from)
{
    std::vector<MovieCall> calls = MovieCalls(TheHudMovie());
    std::vector<std::string> on;
    for (size_t i = from; i < calls.size(); ++i) {
        const MovieCall &call = calls[i];
        std::string args;
        for (const MovieValue &arg : call.args)
            args += " " + arg.Describe();
        if (call.name != "Receive_DoesInstanceExist" && (call.name + args).find(button.name) != std::string::npos)
            on.push_back(call.name + args);
    }
    return on;
}

std::string Joined(const std::vector<std::string> &commands)
{
    std::string out;
    for (const std::string &command : commands)
        out += "; " + command;
    return out;
}

// The button's recharge, used just before, followed to its end at three frames a tick: every
// frame's number as the truth allows (none only in the first ticks, before the add-on can know
// it), a frame whose text stays sending no command and one whose text changed only that text.
// The texts sent while the truth is in its last TenthsSeconds seconds, and those ticks.
struct Window {
    int texts = 0;
    int ticks = 0;
};

Window FollowToTheEnd(HudThread &hud, World &world, const Followed &button)
{
    Window window;
    std::string before;
    for (int tick = 0; tick < 1000; ++tick) {
        for (int frame = 0; frame < 3; ++frame) {
            size_t from = MovieCallCount(TheHudMovie());
            if (frame == 0)
                hud.PlayTicks(world, 1);
            else
                hud.Frames(1);
            AbilityTruth truth = button.truth(button.button);
            ShownNumber number = button.shown(button.button);
            std::vector<std::string> commands = CommandsOn(button, from);
            if (!truth.recharging) {
                Expect(number.seconds == 0, "%s to show nothing once its recharge is over, found %s", button.what,
                       number.text.c_str());
                return window;
            }
            std::string truthText = TimeText(truth.msLeft, kTenthsSeconds);
            bool inWindow = truthText.find('.') != std::string::npos;
            if (number.seconds == 0 && before.empty() && tick < 3)
                continue;
            Expect(ShowsTime(number, truth.msLeft, kTenthsSeconds, button.exact),
                   "%s to show %s (%u ms left) at tick %d, frame %d, found \"%s\"", button.what, truthText.c_str(),
                   truth.msLeft, HostMatchTicks(), frame, number.text.c_str());
            if (!before.empty()) {
                size_t want = number.text == before ? 0 : 1;
                Expect(commands.size() == want &&
                           (want == 0 || commands[0].find("Receive_SetText") == 0),
                       "%s from %s to %s at tick %d, frame %d: %s, found%s", button.what, before.c_str(),
                       number.text.c_str(), HostMatchTicks(), frame, want ? "its text alone" : "no command",
                       Joined(commands).c_str());
            }
            if (inWindow) {
                window.ticks += frame == 0;
                window.texts += number.text != before;
            }
            before = number.text;
        }
    }
    Fail("%s: the recharge to end within 1000 ticks", button.what);
}

void ExpectOneTextATick(const Window &window, const Followed &button)
{
    Note("%s: %d texts in the %d ticks of its last %d seconds", button.what, window.texts, window.ticks,
         kTenthsSeconds);
    Expect(window.ticks == kTenthsSeconds * 10, "%s followed through its last %d seconds, %d ticks", button.what,
           kTenthsSeconds, window.ticks);
    Expect(window.texts <= window.ticks && window.texts >= window.ticks - 2,
           "one text a tick in the last seconds, found %d in %d ticks", window.texts, window.ticks);
}

} // namespace

// An ability of 15 s with TenthsSeconds=3: whole seconds down to 4, then 3.0 to 0.1, within
// two tenths of the truth at every frame, one text a tick; twice, the second from its first
// share on.
SCENARIO(recharge_tenths)
{
    StartRechargeHost(ctx, "TenthsSeconds=3\r\n");
    DefineAbility(kShield, 150);
    SquadPlay &play = PlaySelectedSquad({kShield}, 5);
    for (int recharge = 0; recharge < 2; ++recharge) {
        UseAbility(play.squad, kShield);
        ExpectOneTextATick(FollowToTheEnd(play.hud, play.world, AbilityButton0()), AbilityButton0());
        play.hud.PlayTicks(play.world, 5);
    }
}

// A global ability of 30 s: the game's exact tenth at every frame of its last three seconds.
SCENARIO(global_tenths)
{
    StartRechargeHost(ctx, "TenthsSeconds=3\r\n", nullptr, true);
    DefineAbility(kOrbital, 300);
    SetGlobalAbility(0, 0, 0x50, kOrbital);
    static World world;
    HostSimulatePre(world);
    HudThread hud;
    hud.PlayTicks(world, 10);
    UseGlobalAbility(0);
    Window window = FollowToTheEnd(hud, world, GlobalButton0());
    ExpectOneTextATick(window, GlobalButton0());
    Expect(window.texts == window.ticks, "a text at every tick of the game's exact tenths, %d in %d ticks",
           window.texts, window.ticks);
}

// A squad selected again 2.5 s before the end of its recharge, the game drawing no sweep at
// first: its remembered number appears at once in tenths, within two tenths of the truth, and
// counts down in them to the end.
SCENARIO(recharge_tenths_reselected)
{
    StartRechargeHost(ctx, "TenthsSeconds=3\r\n");
    DefineAbility(kShield, 150);
    DefineAbility(kBolt, 400);
    int second = AddSquad(1, 0x502, {kBolt});
    SquadPlay &play = PlaySelectedSquad({kShield}, 5);
    UseAbility(play.squad, kShield);
    play.hud.PlayTicks(play.world, 20);
    Expect(ShownOnButton(0).tenths == 0 && ShownSeconds(0) > 3, "whole seconds above the last three");
    SelectSquad(second);
    play.hud.PlayTicks(play.world, 105);
    Expect(ShownSeconds(0) == 0, "the other squad's usable button shows nothing");
    SetSweepsDrawn(false);
    SelectSquad(play.squad);
    play.hud.PlayTicks(play.world, 1);
    ShownNumber shown = ShownOnButton(0);
    uint32_t msLeft = ButtonTruth(0).msLeft;
    Expect(shown.tenths > 0 && ShowsTime(shown, msLeft, kTenthsSeconds, false),
           "the remembered number in tenths at once: %s, found \"%s\"", TimeText(msLeft, kTenthsSeconds).c_str(),
           shown.text.c_str());
    for (int tick = 0; tick < 5; ++tick) {
        play.hud.PlayTicks(play.world, 1, 2);
        shown = ShownOnButton(0);
        msLeft = ButtonTruth(0).msLeft;
        Expect(ShowsTime(shown, msLeft, kTenthsSeconds, false), "counted on without the sweep: %s, found \"%s\"",
               TimeText(msLeft, kTenthsSeconds).c_str(), shown.text.c_str());
    }
    SetSweepsDrawn(true);
    FollowToTheEnd(play.hud, play.world, AbilityButton0());
}

namespace {

// One recharge of ability button 0 and of global button 0, used in one tick and played to
// their end at two frames a tick: the commands on their clips, tick by tick (the checks that a
// copy is still there aside), every number against the truth in whole seconds.
std::vector<std::string> PlayBothRecharges(HudThread &hud, World &world, int squad)
{
    UseAbility(squad, kShield);
    UseGlobalAbility(0);
    std::vector<std::string> ticks;
    for (int tick = 0; tick < 400 && (ButtonTruth(0).recharging || GlobalTruth(0).recharging); ++tick) {
        size_t from = MovieCallCount(TheHudMovie());
        hud.PlayTicks(world, 1, 2);
        ticks.push_back(Format("tick %d", tick) + Joined(CommandsOn(AbilityButton0(), from)) +
                        Joined(CommandsOn(GlobalButton0(), from)));
        ShownNumber ability = ShownOnButton(0), global = ShownOnGlobalButton(0);
        uint32_t abilityMs = ButtonTruth(0).msLeft, globalMs = GlobalTruth(0).msLeft;
        Expect((ability.seconds == 0 && tick < 3) || (abilityMs == 0 && ability.seconds == 0) ||
                   (ability.tenths == 0 && ShowsTime(ability, abilityMs, 0, false)),
               "ability button 0 to show %s at tick %d, found \"%s\"", TimeText(abilityMs, 0).c_str(), tick,
               ability.text.c_str());
        Expect((global.seconds == 0 && tick < 3) || global.text == TimeText(globalMs, 0),
               "global button 0 to show \"%s\" at tick %d, found \"%s\"", TimeText(globalMs, 0).c_str(), tick,
               global.text.c_str());
    }
    hud.PlayTicks(world, 5);
    return ticks;
}

} // namespace

// TenthsSeconds=0 and SoonSize=0 written in Quellin.ini (with SoonSeconds=5): the recharges of
// an ability and a global ability send the very commands they send without the two keys, tick
// by tick, crossings into the last seconds included, in whole seconds as the truth has them.
SCENARIO(recharge_tenths_defaults)
{
    StartRechargeHost(ctx, "SoonSeconds=5\r\n", nullptr, true);
    DefineAbility(kShield, 150);
    DefineAbility(kOrbital, 300);
    SetGlobalAbility(0, 0, 0x50, kOrbital);
    SquadPlay &play = PlaySelectedSquad({kShield}, 5);
    PlayBothRecharges(play.hud, play.world, play.squad);  // every copy made, the length learned
    std::vector<std::string> without = PlayBothRecharges(play.hud, play.world, play.squad);
    WriteEditedFile(InWork(ctx, L"Quellin.ini"), "[Quellin]\r\nSoonSeconds=5\r\nTenthsSeconds=0\r\nSoonSize=0\r\n");
    FramesUntil(play.hud, [&ctx] { return HasRechargeLine(ctx, "Quellin.ini re-read"); }, 5000);
    Expect(HasRechargeLine(ctx, "Quellin.ini re-read: Enabled=1 DigitSize=26 Color=FFFFFF Trace=0 SoonSeconds=5 "
                                "SoonColor=FF3030 MinSeconds=0 TenthsSeconds=0 SoonSize=0"),
           "the keys read");
    std::vector<std::string> with = PlayBothRecharges(play.hud, play.world, play.squad);
    size_t texts = 0;
    for (const std::string &tick : without)
        for (size_t at = tick.find("Receive_SetText"); at != std::string::npos; at = tick.find("Receive_SetText", at + 1))
            ++texts;
    Expect(texts >= 45, "the numbers counted down without the keys: 15 and 30 texts, found %zu", texts);
    for (size_t i = 0; i < without.size() || i < with.size(); ++i)
        Expect(i < without.size() && i < with.size() && without[i] == with[i],
               "the same commands with the keys at their defaults as without them, at %s: %s",
               i < without.size() ? without[i].c_str() : "(none without)", i < with.size() ? with[i].c_str() : "(none)");
}
