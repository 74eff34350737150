// The recharge trace: its lines appear with Trace=1, explain each button, and do not repeat
// while nothing changes; without Trace there is none.
#include <cstring>

#include "global_ticks_query.h"
#include "hud_global_buttons.h"
#include "recharge_host.h"

using namespace sim;

namespace {

// Both scenarios play the simulated HUD tick by tick, then read back the recharge lines written so
// far and match them by their beginnings. The counts build up over a scenario, so order matters:
// trace_buttons keeps the count of its quiet stretch and measures the last check against it.
// Ability recharges run on ticks, while repeated lines are held to wall-clock time.
bool StartsWith(const std::string &text, const std::string &prefix)
{
    return text.rfind(prefix, 0) == 0;
}

size_t CountLines(const Context &ctx, const std::string &prefix)
{
    size_t count = 0;
    for (const std::string &line : RechargeLines(ctx))
        count += StartsWith(line, prefix);
    return count;
}

} // namespace

SCENARIO(trace_buttons)
{
    // Every variant but "off", the empty one included, runs with the trace on.
    bool trace = ctx.variant != "off";
    StartRechargeHost(ctx, trace ? "Trace=1\r\n" : "");
    DefineAbility(101, 400);
    DefineAbility(102, 150);
    int squad = AddSquad(1, 0x501, {101, 102});
    SelectSquad(squad);
    static World world;
    HostSimulatePre(world);
    HudThread hud;

    // A steady minute of HUD with nothing changing on the buttons.
    DWORD start = GetTickCount();
    hud.PlayTicks(world, 600);
    double wallSeconds = (GetTickCount() - start) / 1000.0;
    size_t steady = CountLines(ctx, "trace /ability_btn00 ");
    // The recharge lasts 150 ticks and 100 are played, so a number is due while the log must stay
    // without a trace line.
    if (!trace) {
        UseAbility(squad, 102);
        hud.PlayTicks(world, 100);
        Expect(CountLines(ctx, "trace") == 0, "no trace line without Trace");
        return;
    }
    // The fraction is cut off: 5.0 s of wall time allows 2 + 2 = 4 lines.
    size_t allowed = 2 + static_cast<size_t>(wallSeconds / 2);
    Expect(steady >= 1 && steady <= allowed,
           "the steady button's line once and then every two seconds: at most %zu in %.1f s, found %zu", allowed,
           wallSeconds, steady);
    Expect(CountLines(ctx, "trace slot 0: button widget ") == 1, "one new-place line for the button's widget");
    Expect(CountLines(ctx, "trace up: ") == 0, "no numbers listed while none is shown");

    UseAbility(squad, 102);
    hud.PlayTicks(world, 30);
    std::vector<std::string> lines = RechargeLines(ctx);
    bool numberLine = false, onLine = false;
    for (const std::string &line : lines) {
        // The endings are 8 and 14 characters long; the matched prefix alone has 21, so neither
        // substr can start before the line does.
        if (StartsWith(line, "trace /ability_btn01 ") && line.find(" reasons D ") != std::string::npos &&
            (line.size() >= 8 && (line.substr(line.size() - 8) == ": number" ||
                                  line.substr(line.size() - 14) == ": sweep pushed")))
            numberLine = true;
        // A colon follows the button's path here, a space in the lines matched above, so neither
        // prefix catches the other kind.
        onLine |= StartsWith(line, "trace /ability_btn01: number ON (0 -> 15) widget ");
    }
    Expect(numberLine, "a line explaining button 1's number with the reason D");
    Expect(onLine, "the number ON line with 0 -> 15");
    // With the 30 ticks before, this makes 160, past the recharge's 150, so the number has gone
    // off.
    hud.PlayTicks(world, 130);
    Expect(CountLines(ctx, "trace /ability_btn01: number off (") == 1, "the number off line once");
    // Ticks can play faster than real time, so only a real wait is sure to pass the two seconds.
    Sleep(2100);
    hud.PlayTicks(world, 1);
    hud.PlayTicks(world, 1);
    Expect(CountLines(ctx, "trace /ability_btn00 ") > steady, "the steady button's line again after two seconds");
}

// The global buttons' ticks: a line when they cross into more than 10, 10 or fewer, and none.
SCENARIO(trace_global_ticks)
{
    StartRechargeHost(ctx, "Trace=1\r\n", nullptr, true);
    DefineAbility(301, 600);
    SetGlobalAbility(0, 0, 0x50, 301);
    static World world;
    HostSimulatePre(world);
    HudThread hud;
    hud.PlayTicks(world, 3);
    UseGlobalAbility(0);
    // Six answers fall into three bands: 30, 20 and 11, then 10 and 9, then 0. Only the first of
    // each may write a line.
    for (int32_t left : {30, 20, 11, 10, 9, 0}) {
        AnswerGlobalTicks(0, left);
        hud.PlayTicks(world, 2);
    }
    std::vector<std::string> written;
    // " ticks left " is 12 characters long, so what is kept begins with the count itself.
    for (const std::string &line : RechargeLines(ctx))
        if (StartsWith(line, "trace global /global_abilities/global_btn00 w "))
            written.push_back(line.substr(line.find(" ticks left ") + 12));
    Expect(written.size() == 3, "three global lines, found %zu", written.size());
    Expect(StartsWith(written[0], "30 en 0 vis 1 pic 0") && StartsWith(written[1], "10 en ") &&
               StartsWith(written[2], "0 en "),
           "the lines at 30, 10 and 0: %s | %s | %s", written[0].c_str(), written[1].c_str(), written[2].c_str());
}
