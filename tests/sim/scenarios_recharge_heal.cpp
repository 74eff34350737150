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
    ExpectPlacedAt(copy, 32 + 12.2 * s, 32 + 4.8 * s, s);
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

// The copies removed mid-recharge: an ability button's number ("ability", DigitSize=20,
// Color=40C0FF, 29 s left of 40), a global button's in the game's exact seconds ("global", 20 s
// left of 30), and the copy of an ability button's last seconds ("soon", SoonSeconds=10, 9 s
// left of 15).
struct Loss {
    const char *variant;
    const char *settings;
    bool global;
    uint32_t ability;
    int secondsLeft;   // when the copy is removed
    const char *copy;  // its name beside the button's count clip
    uint32_t color;
    int digitSize;
};

const Loss kLosses[] = {
    {"ability", "DigitSize=20\r\nColor=40C0FF\r\n", false, kBolt, 29, "ov_cd", 0x40C0FF, 20},
    {"global", "", true, kOrbital, 20, "ov_cd", kGameCountTextColor, 26},
    {"soon", "SoonSeconds=10\r\n", false, kShield, 9, "ov_cd_soon", kSoonColor, 26},
};

} // namespace

SCENARIO(recharge_copy_lost)
{
    const Loss *loss = nullptr;
    for (const Loss &each : kLosses)
        if (ctx.variant == each.variant)
            loss = &each;
    if (!loss)
        Fail("a copy lost: ability, global or soon; given %s", ctx.variant.c_str());
    StartRechargeHost(ctx, loss->settings, nullptr, loss->global);
    DefineAbility(kBolt, 400);
    DefineAbility(kShield, 150);
    DefineAbility(kOrbital, 300);
    if (loss->global)
        SetGlobalAbility(0, 0, 0x50, kOrbital);
    SquadPlay &play = PlaySelectedSquad({loss->global ? kBolt : loss->ability}, 10);
    bool global = loss->global;
    auto shown = [global] { return global ? ShownOnGlobalButton(0) : ShownOnButton(0); };
    auto truth = [global] { return global ? TrueGlobalSecondsLeft(0) : TrueSecondsLeft(0); };
    if (global)
        UseGlobalAbility(0);
    else
        UseAbility(play.squad, loss->ability);
    while (truth() > loss->secondsLeft)
        play.hud.PlayTicks(play.world, 1);
    const std::string copy = std::string(global ? "global_abilities.global_btn00." : "ability_btn00.") + loss->copy;
    ExpectBackAfterLoss(play.hud, play.world, copy, shown, truth, loss->color, global,
                        global ? "global button 0" : "ability button 0");
    ExpectPlaced(copy, loss->digitSize);
    // The soon copy came after ov_cd.
    size_t copies = std::string(loss->copy) == "ov_cd" ? 1 : 2;
    const char *source = global ? "/global_abilities/global_btn00/count" : "/ability_btn00/count";
    Expect(CountCalls("Receive_DuplicateMovieClip", source) == copies + 1,
           "the %zu copies made once each and the lost one again", copies);
}
