// The numbers a player tunes: the last seconds in SoonColor and at SoonSize, and no number for
// a recharge shorter than MinSeconds; against the simulator's truth, which records each copy's
// colour, scale, visibility and text (its count text has a colour of its own, not white).
#include <cstdlib>

#include "hud_global_buttons.h"
#include "recharge_host.h"

using namespace sim;

namespace {

constexpr uint32_t kShield = 102;    // 15 s
constexpr uint32_t kBolt = 101;      // 40 s
constexpr uint32_t kOrbital = 301;   // 30 s
constexpr uint32_t kSoonColor = 0xFF3030;
constexpr double kDigitScale = 26 / 16.0;  // DigitSize's default

// The calls the movie recorded from `from` on, named with their paths, for a message.
std::string Described(const std::vector<MovieCall> &calls, size_t from)
{
    std::string out;
    for (size_t i = from; i < calls.size(); ++i)
        out += " " + calls[i].name + (calls[i].args.empty() ? "" : "(" + calls[i].args[0].Describe() + ")");
    return out;
}

// One recharge of a button watched tick by tick until it is over: every number in the colour
// and at the scale its seconds call for (`soonScale` in the last seconds, DigitSize's above
// them), and the commands of the tick at which it crossed into the last seconds.
struct Watched {
    int numbers = 0;            // ticks with a number
    int crossings = 0;          // numbers that went from above the last seconds to within them
    uint32_t firstColor = 0;    // the colour of the recharge's first number
    size_t crossingCalls = 0;   // commands in the tick of the crossing
    std::string crossing;       // those commands
};

template <typename Shown, typename Truth>
Watched WatchRecharge(HudThread &hud, World &world, Shown shown, Truth truth, int soonSeconds, uint32_t above,
                      double soonScale, const char *what)
{
    Watched watched;
    bool soonBefore = false;
    for (int tick = 0; tick < 700; ++tick) {
        size_t before = MovieCallCount(TheHudMovie());
        hud.PlayTicks(world, 1);
        ShownNumber number = shown();
        int seconds = truth();
        if (seconds > 0 && tick >= 3)
            Expect(number.seconds > 0 && std::abs(number.seconds - seconds) <= 1,
                   "%s to show %d (within a second) at tick %d, found %d", what, seconds, HostMatchTicks(),
                   number.seconds);
        if (seconds == 0) {
            Expect(number.seconds == 0, "%s to show nothing once the recharge is over, found %d", what,
                   number.seconds);
            break;
        }
        if (number.seconds <= 0)
            continue;
        bool soon = number.seconds <= soonSeconds;
        uint32_t want = soon ? kSoonColor : above;
        Expect(number.color == want, "%s showing %d in %06X at tick %d, found %06X (%s)", what, number.seconds, want,
               HostMatchTicks(), number.color, number.copy.c_str());
        double scale = soon ? soonScale : kDigitScale;
        Expect(number.scale == scale, "%s showing %d at scale %g at tick %d, found %g (%s)", what, number.seconds, scale,
               HostMatchTicks(), number.scale, number.copy.c_str());
        if (watched.numbers++ == 0)
            watched.firstColor = number.color;
        if (soon && !soonBefore) {
            ++watched.crossings;
            std::vector<MovieCall> calls = MovieCalls(TheHudMovie());
            watched.crossingCalls = calls.size() - before;
            watched.crossing = Described(calls, before);
        }
        soonBefore = soon;
    }
    return watched;
}

void ExpectCrossings(const Watched &first, const Watched &second, uint32_t above, const char *what)
{
    Expect(first.crossings == 1 && second.crossings == 1, "%s: one crossing per recharge, found %d and %d", what,
           first.crossings, second.crossings);
    Expect(second.firstColor == above && second.firstColor != 0xFFFFFF,
           "%s: the next recharge back in %06X from its first number, found %06X", what, above, second.firstColor);
    // A text, the copy left hidden and the other shown: the second copy was made at the first.
    Expect(second.crossingCalls == 3, "%s: three commands at the crossing of the next recharge, found %zu:%s", what,
           second.crossingCalls, second.crossing.c_str());
    Expect(first.crossingCalls > 3, "%s: the soon copy made at the first crossing, found %zu commands:%s", what,
           first.crossingCalls, first.crossing.c_str());
}

size_t CountCallsNamed(const std::string &command, const std::string &pathPart)
{
    size_t count = 0;
    for (const MovieCall &call : MovieCalls(TheHudMovie()))
        count += call.name == command && !call.args.empty() && call.args[0].text.find(pathPart) != std::string::npos;
    return count;
}

// The button's soon copy placed for SoonSize 36 (`sized`), else for DigitSize's default 26.
void ExpectSoonCopyPlaced(const std::string &button, bool sized)
{
    if (sized)
        ExpectPlacedAt(button + ".ov_cd_soon", 59.45, 42.8, 36 / 16.0);
    else
        ExpectPlacedAt(button + ".ov_cd_soon", 51.825, 39.8, kDigitScale);
}

} // namespace

// An ability's number in its last five seconds turns SoonColor exactly at the crossing, in a
// second copy made once, at DigitSize (or at SoonSize 36, "size", placed as DigitSize places
// it); the next recharge of the button is back in the game's own colour (or in Color, "color")
// and size from its first number, and crosses with three commands.
SCENARIO(recharge_soon_colour)
{
    bool colored = ctx.variant == "color", sized = ctx.variant == "size";
    uint32_t above = colored ? 0x40C0FF : kGameCountTextColor;
    double soonScale = sized ? 36 / 16.0 : kDigitScale;
    StartRechargeHost(ctx, std::string("SoonSeconds=5\r\n") + (colored ? "Color=40C0FF\r\n" : "") +
                               (sized ? "SoonSize=36\r\n" : ""));
    DefineAbility(kShield, 150);
    SquadPlay &play = PlaySelectedSquad({kShield}, 5);
    World &world = play.world;
    HudThread &hud = play.hud;
    int squad = play.squad;
    ClearMovieCalls(TheHudMovie());
    Watched recharges[2];
    for (Watched &watched : recharges) {
        UseAbility(squad, kShield);
        watched = WatchRecharge(hud, world, [] { return ShownOnButton(0); }, [] { return TrueSecondsLeft(0); }, 5,
                                above, soonScale, "ability button 0");
        hud.PlayTicks(world, 5);
    }
    ExpectCrossings(recharges[0], recharges[1], above, "ability button 0");
    Expect(CountCallsNamed("Receive_DuplicateMovieClip", "/ability_btn00/") == 2,
           "two copies made on the button, once each");
    Expect(CountCallsNamed("Receive_SetTextColor", "ov_cd_soon.") == 1 &&
               CountCallsNamed("Receive_SetTextColor", "ov_cd.") == (colored ? 1u : 0u),
           "each copy coloured once when made, the game's own colour never sent");
    Expect(HasRechargeLine(ctx, "/ability_btn00: number in the button's own count clip (copied as ov_cd_soon)"),
           "the second copy's line");
    ExpectPlacedAt("ability_btn00.ov_cd", 51.825, 39.8, kDigitScale);
    ExpectSoonCopyPlaced("ability_btn00", sized);
}

// The same on a global ability button, whose seconds are the game's exact ones; "size" with
// SoonSize 36.
SCENARIO(global_soon_colour)
{
    bool sized = ctx.variant == "size";
    double soonScale = sized ? 36 / 16.0 : kDigitScale;
    StartRechargeHost(ctx, sized ? "SoonSeconds=5\r\nSoonSize=36\r\n" : "SoonSeconds=5\r\n", nullptr, true);
    DefineAbility(kOrbital, 300);
    SetGlobalAbility(0, 0, 0x50, kOrbital);
    static World world;
    HostSimulatePre(world);
    HudThread hud;
    hud.PlayTicks(world, 10);
    ClearMovieCalls(TheHudMovie());
    Watched recharges[2];
    for (Watched &watched : recharges) {
        UseGlobalAbility(0);
        watched = WatchRecharge(hud, world, [] { return ShownOnGlobalButton(0); },
                                [] { return TrueGlobalSecondsLeft(0); }, 5, kGameCountTextColor, soonScale,
                                "global button 0");
        hud.PlayTicks(world, 5);
    }
    ExpectCrossings(recharges[0], recharges[1], kGameCountTextColor, "global button 0");
    Expect(CountCallsNamed("Receive_DuplicateMovieClip", "/global_btn00/") == 2, "two copies made, once each");
    ExpectSoonCopyPlaced("global_abilities.global_btn00", sized);
}

// A squad selected again inside its last seconds: its number, counted on from what was seen
// before, appears at once in SoonColor, and counts down in it.
SCENARIO(recharge_soon_reselected)
{
    StartRechargeHost(ctx, "SoonSeconds=8\r\n");
    DefineAbility(kShield, 150);
    DefineAbility(kBolt, 400);
    int second = AddSquad(1, 0x502, {kBolt});
    SquadPlay &play = PlaySelectedSquad({kShield}, 5);
    World &world = play.world;
    HudThread &hud = play.hud;
    int first = play.squad;
    UseAbility(first, kShield);
    hud.PlayTicks(world, 20);
    Expect(ShownOnButton(0).color == kGameCountTextColor && ShownSeconds(0) > 8, "a number above the last seconds");
    SelectSquad(second);
    hud.PlayTicks(world, 70);  // 13 s of 15 gone
    Expect(ShownSeconds(0) == 0, "the other squad's usable button shows nothing");
    SetSweepsDrawn(false);     // the game leaves the sweep of a squad selected again undrawn at first
    SelectSquad(first);
    hud.PlayTicks(world, 1);
    ShownNumber shown = ShownOnButton(0);
    int truth = TrueSecondsLeft(0);
    Expect(shown.seconds > 0 && std::abs(shown.seconds - truth) <= 1 && shown.seconds <= 8,
           "the remembered number within the last seconds at once: %d, found %d", truth, shown.seconds);
    Expect(shown.color == kSoonColor, "the remembered number in SoonColor at once, found %06X (%s)", shown.color,
           shown.copy.c_str());
    SetSweepsDrawn(true);
    for (int tick = 0; tick < 30 && TrueSecondsLeft(0) > 0; ++tick) {
        hud.PlayTicks(world, 1);
        shown = ShownOnButton(0);
        Expect(shown.seconds == 0 || shown.color == kSoonColor, "every last second in SoonColor, found %06X",
               shown.color);
    }
}

// MinSeconds=10: an ability of 9.9 s gets no number at any tick, one of 10.0 s counts down as
// ever; a global ability of 9.9 s none, one of 10.0 s its exact seconds, and one first seen a
// few ticks into its 10.5 s with 9.9 s left none.
SCENARIO(recharge_min_seconds)
{
    StartRechargeHost(ctx, "MinSeconds=10\r\n", nullptr, true);
    constexpr uint32_t kShort = 110, kExact = 111, kGlobalShort = 310, kGlobalExact = 311, kGlobalLate = 312;
    DefineAbility(kShort, 99);
    DefineAbility(kExact, 100);
    DefineAbility(kGlobalShort, 99);
    DefineAbility(kGlobalExact, 100);
    DefineAbility(kGlobalLate, 105);
    SetGlobalAbility(0, 0, 0x50, kGlobalShort);
    SetGlobalAbility(1, 0, 0x50, kGlobalExact);
    SetGlobalAbility(2, 0, 0x50, kGlobalLate);
    SquadPlay &play = PlaySelectedSquad({kShort, kExact}, 5);
    World &world = play.world;
    HudThread &hud = play.hud;
    int squad = play.squad;
    SetGlobalButtonUpdated(2, false);
    UseAbility(squad, kShort);
    UseAbility(squad, kExact);
    UseGlobalAbility(0);
    UseGlobalAbility(1);
    UseGlobalAbility(2);
    hud.Frames(1);  // the recharges seen in the tick they begin, but the one left alone
    hud.PlayTicks(world, 6);
    SetGlobalButtonUpdated(2, true);
    int exactShown = 0, globalShown = 0;
    for (int tick = 0; tick < 110; ++tick) {
        hud.PlayTicks(world, 1);
        Expect(ShownSeconds(0) == 0, "no number for the ability of 9.9 s at tick %d, found %d", HostMatchTicks(),
               ShownSeconds(0));
        Expect(ShownGlobalSeconds(0) == 0, "no number for the global ability of 9.9 s, found %d",
               ShownGlobalSeconds(0));
        Expect(ShownGlobalSeconds(2) == 0, "no number for the global ability first seen with 9.9 s left, found %d",
               ShownGlobalSeconds(2));
        int truth = TrueSecondsLeft(1);
        if (truth > 0 && tick >= 1)
            Expect(std::abs(ShownSeconds(1) - truth) <= 1 && ShownSeconds(1) > 0,
                   "the ability of 10.0 s to show %d at tick %d, found %d", truth, HostMatchTicks(), ShownSeconds(1));
        exactShown += ShownSeconds(1) > 0;
        Expect(ShownGlobalSeconds(1) == TrueGlobalSecondsLeft(1), "the global ability of 10.0 s to show %d, found %d",
               TrueGlobalSecondsLeft(1), ShownGlobalSeconds(1));
        globalShown += ShownGlobalSeconds(1) > 0;
    }
    Expect(exactShown > 80 && globalShown > 80, "the long ones shown throughout (%d and %d ticks)", exactShown,
           globalShown);
    Expect(CallsOnButton(0) == 0, "no command at all for the short ability");
}
