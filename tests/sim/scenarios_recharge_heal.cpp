// Numbers whose copies the game drops from its HUD movie while they show (the movie object
// kept, the clips made in it gone, as in a HUD rebuilt in place): each comes back within three
// seconds, placed, scaled and coloured as before, and is right to the end of its recharge;
// against the simulator's truth.
#include <cstdlib>

#include "hud_global_buttons.h"
#include "recharge_host.h"

using namespace sim;

namespace {

constexpr uint32_t kBolt = 101;     // 40 s
constexpr uint32_t kShield = 102;   // 15 s
constexpr uint32_t kOrbital = 301;  // 30 s
constexpr uint32_t kSoonColor = 0xFF3030;
// A copy is checked at most every 3 s; a frame under the emulator may take this long on top.
constexpr DWORD kBackWithinMs = 3000 + kFrameSlackMs;

// Where a copy stands for a DigitSize: scaled by DigitSize / 16, its place moving with it.
void ExpectPlaced(const std::string &copy, int digitSize)
{
    double s = digitSize / 16.0;
    Clip clip = ClipState(TheHudMovie(), copy);
    Expect(clip.exists && clip.scaleX == s && clip.scaleY == s && std::abs(clip.x - (32 + 12.2 * s)) < 1e-9 &&
               std::abs(clip.y - (32 + 4.8 * s)) < 1e-9,
           "%s at (%g, %g) scaled %g, found (%g, %g) scaled %g", copy.c_str(), 32 + 12.2 * s, 32 + 4.8 * s, s, clip.x,
           clip.y, clip.scaleX);
}

// `copy` removed from the movie; the HUD then plays at the game's pace (a tick every 100 ms,
// frames between) until the button shows its number again, and on to the end of the recharge.
// The number must be back within kBackWithinMs, in `color`, and right from then on: `exact` to
// the second, otherwise within a second of the truth.
template <typename Shown, typename Truth>
void ExpectBackAfterLoss(HudThread &hud, World &world, const std::string &copy, Shown shown, Truth truth,
                         uint32_t color, bool exact, const char *what)
{
    Expect(ClipState(TheHudMovie(), copy).exists && shown().copy == copy, "%s shown in %s before", what,
           copy.c_str());
    RemoveClip(TheHudMovie(), copy);
    Expect(!ClipState(TheHudMovie(), copy).exists && shown().seconds == 0, "%s gone from the movie", copy.c_str());
    DWORD removed = GetTickCount();
    auto back = [&shown] { return shown().seconds != 0; };
    while (!back() && GetTickCount() - removed < 2 * kBackWithinMs) {
        FramesUntil(hud, back, 100);
        if (!back())
            hud.PlayTicks(world, 1);
    }
    DWORD took = GetTickCount() - removed;
    Note("%s back %lu ms after its copy was removed", what, took);
    Expect(took <= kBackWithinMs, "%s back within %lu ms, took %lu ms", what, kBackWithinMs, took);
    int ticks = 0;
    for (; truth() > 0; ++ticks) {
        ShownNumber number = shown();
        int seconds = truth();
        Expect(exact ? number.seconds == seconds : number.seconds > 0 && std::abs(number.seconds - seconds) <= 1,
               "%s to show %d at tick %d, found %d", what, seconds, HostMatchTicks(), number.seconds);
        Expect(number.copy == copy && number.color == color, "%s in %s in %06X, found %s in %06X", what,
               copy.c_str(), color, number.copy.c_str(), number.color);
        hud.PlayTicks(world, 1);
    }
    hud.PlayTicks(world, 2);
    Expect(shown().seconds == 0, "%s to show nothing once its recharge is over, found %d", what, shown().seconds);
    Note("%s right for the %d ticks to its end", what, ticks);
}

} // namespace

// The number's copy removed while 29 s of the recharge remain: back in the copy's place, size
// and colour (DigitSize=20, Color=40C0FF), and right to the end.
SCENARIO(recharge_copy_lost)
{
    StartRechargeHost(ctx, "DigitSize=20\r\nColor=40C0FF\r\n");
    DefineAbility(kBolt, 400);
    SquadPlay &play = PlaySelectedSquad({kBolt}, 5);
    UseAbility(play.squad, kBolt);
    while (TrueSecondsLeft(0) > 29)
        play.hud.PlayTicks(play.world, 1);
    ExpectBackAfterLoss(play.hud, play.world, NumberClip(0), [] { return ShownOnButton(0); },
                        [] { return TrueSecondsLeft(0); }, 0x40C0FF, false, "ability button 0");
    ExpectPlaced(NumberClip(0), 20);
    Expect(CountCalls("Receive_DuplicateMovieClip", "/ability_btn00/count") == 2, "the copy made twice in all");
}

// The same on a global ability button, whose seconds are the game's exact ones.
SCENARIO(global_copy_lost)
{
    StartRechargeHost(ctx, "", nullptr, true);
    DefineAbility(kOrbital, 300);
    SetGlobalAbility(0, 0, 0x50, kOrbital);
    static World world;
    HostSimulatePre(world);
    HudThread hud;
    hud.PlayTicks(world, 10);
    UseGlobalAbility(0);
    while (TrueGlobalSecondsLeft(0) > 20)
        hud.PlayTicks(world, 1);
    ExpectBackAfterLoss(hud, world, GlobalNumberClip(0), [] { return ShownOnGlobalButton(0); },
                        [] { return TrueGlobalSecondsLeft(0); }, kGameCountTextColor, true, "global button 0");
    ExpectPlaced(GlobalNumberClip(0), 26);
}

// The copy of the last seconds removed while it shows them: back in SoonColor within the last
// seconds, and right to the end.
SCENARIO(recharge_soon_copy_lost)
{
    StartRechargeHost(ctx, "SoonSeconds=10\r\n");
    DefineAbility(kShield, 150);
    SquadPlay &play = PlaySelectedSquad({kShield}, 5);
    UseAbility(play.squad, kShield);
    while (TrueSecondsLeft(0) > 9)
        play.hud.PlayTicks(play.world, 1);
    ExpectBackAfterLoss(play.hud, play.world, NumberClip(0) + "_soon", [] { return ShownOnButton(0); },
                        [] { return TrueSecondsLeft(0); }, kSoonColor, false, "the last seconds of ability button 0");
    ExpectPlaced(NumberClip(0) + "_soon", 26);
}
