// What one look at a sweep tells: the tick it belongs to, read before and after the host's
// update that drew it. Against the simulator's truth.
#include <cstdlib>

#include "play_scenario.h"
#include "recharge_host.h"

using namespace sim;

namespace {

constexpr uint32_t kShield = 102;  // 30 s

void ExpectTrueNumber(const char *when)
{
    Expect(ShownSeconds(0) > 0 && std::abs(ShownSeconds(0) - TrueSecondsLeft(0)) <= 1,
           "button 0 to show %d %s, found %d", TrueSecondsLeft(0), when, ShownSeconds(0));
}

} // namespace

// The simulation goes on by a tick while the host updates button 0, after it drew the sweep:
// the share is of the tick before the one the add-on reads after the update. The next frame,
// in that same tick, draws a higher share: no rise within a tick, so the length learned per
// tick stays, and the numbers with it.
SCENARIO(recharge_tick_during_update)
{
    StartRechargeHost(ctx);
    DefineAbility(kShield, 300);
    SquadPlay &match = PlaySelectedSquad({kShield}, 3);
    UseAbility(match.squad, kShield);
    match.hud.PlayTicks(match.world, 10);
    ExpectTrueNumber("before");
    for (int round = 0; round < 3; ++round) {
        TickDuringNextUpdate(match.world, 0);
        match.hud.Frames(2);
        ExpectTrueNumber("in the tick that went on during the update");
        for (int tick = 0; tick < 5; ++tick) {
            match.hud.PlayTicks(match.world, 1, 2);
            ExpectTrueNumber("the ticks after");
        }
    }
}

// A stand between two looks of a sweep stepping per tick, let go again before the next: three
// looks in a row off the exact line of the looks before them, all on one line within a tick's
// phase. That is a change of course, no sign of a sweep drawn from the clock: the length the
// squad's own steps gave stays (found by random play).
SCENARIO(recharge_stand_off_three_lines)
{
    ExpectTruthThroughout(ctx, "ability 104 256; squad 0 1338 104:176;"
                               "use 0 104; frames 1; select 0; play 3 1; tick 3; freeze 0 104 1; tick 1; play 1 1;"
                               "tick 1; freeze 0 104 0; play 2 1; play 40 1");
}

// The game's 0.0 at the tick of a use, then two looks of the sweep stepping per tick: one step,
// no length yet, so nothing taught for another squad with a length of its own (found by random
// play).
SCENARIO(recharge_start_look_teaches_nothing)
{
    ExpectTruthThroughout(ctx, "ability 108 122; squad 1 1287 108; squad 2 1327 108:84;"
                               "tick 1; select 1; use 1 108; frames 1; play 2 1; select 0; use 0 108; frame 666;"
                               "play 1 1; play 40 1");
}

// Drawn from the clock, a stand unseen, then looks that allow only lengths shorter than the
// one the looks before it pinned: that length goes, never narrowed into one neither allows
// (found by random play).
SCENARIO(recharge_clock_length_ruled_out)
{
    ExpectTruthThroughout(ctx, "ability 105 1687; squad 2 1307 105;"
                               "sweepclock 1; use 0 105; select 0; tick 1; frame 80; frame 655; tick 1; tick 1;"
                               "frame 140; tick 1; frame 330; tick 1; frame 345; tick 1; frame 930; tick 1;"
                               "frame 99; freeze 0 105 1; frame 329; freeze 0 105 0; rate 0 105 142; frame 642; tick 1;"
                               "frame 74; frame 841; play 300 2");
}

// Drawn from the clock, a recharge the game holds at 0.0 from its use: a 0.0 seen again after
// a gap says nothing of when the sweep starts to move (found by random play).
SCENARIO(recharge_clock_held_at_zero)
{
    ExpectTruthThroughout(ctx, "ability 102 592; ability 104 108; squad 2 1292 104 102;"
                               "sweepclock 1; use 0 102; use 0 104; freeze 0 104 1; select 0; tick 1; frame 558;"
                               "frame 721; tick 4; tick 1; frame 740; tick 3; freeze 0 104 0; tick 3; tick 1;"
                               "frame 813; tick 4; tick 1; frame 391; play 40 2");
}

// Drawn from the clock, a recharge held still and seen at one share five ticks apart, then
// left undrawn: no other recharge draws that very share again, so it stood, and nothing is
// counted on through the hold (found by random play).
SCENARIO(recharge_clock_stand_seen_after_a_gap)
{
    ExpectTruthThroughout(ctx, "ability 105 744; squad 0 1302 105;"
                               "sweepclock 1; use 0 105; frame 376; use 0 105; select 0; frame 582; tick 1; frame 28;"
                               "tick 1; frame 237; tick 1; frame 141; tick 11; tick 1; frame 487; frame 807;"
                               "tick 4; tick 1; frame 208; tick 5; tick 1; frame 532; tick 1; tick 1;"
                               "frame 314; tick 1; tick 1; frame 813; tick 1; tick 1; frame 509; tick 5;"
                               "tick 1; frame 401; tick 5; tick 1; frame 44; tick 6; tick 1; frame 103;"
                               "tick 2; freeze 0 105 1; select 0; tick 1; frame 608; tick 4; tick 1; frame 251;"
                               "tick 11; sweeps 0; frame 641; play 30 1");
}

// A recharge held still and seen at one share five ticks apart before any look showed the
// sweep moving within a tick: that share stood, so once the game turns out to draw the sweep
// from its clock, the stretch begins with the looks after it (found by random play).
SCENARIO(recharge_clock_same_share_after_a_gap)
{
    ExpectTruthThroughout(ctx, "ability 113 134; ability 117 78; squad 0 1293 113; squad 0 1329 117;"
                               "sweepclock 1; use 0 113; tick 2; tick 1; frame 240; tick 6; tick 1; frame 169;"
                               "tick 1; freeze 0 113 1; select 0; tick 1; frame 467; tick 4; tick 1; frame 755;"
                               "select 1; use 1 117; tick 3; freeze 0 113 0; tick 1; tick 1; frame 409; frame 484;"
                               "tick 3; tick 1; frame 150; tick 2; tick 1; frame 516; tick 1; select 0;"
                               "tick 4; tick 1; frame 409; play 40 1");
}

// Drawn from the clock, a recharge that ended and was used again while its squad was not
// shown: the first look before and the first after that gap pin a length of neither, taught
// to the ability, and the next look, a tick later, rises faster than that length allows. No
// stand speeds a sweep up: that length is not the pair's now, its own or borrowed (found by
// random play).
SCENARIO(recharge_clock_rise_faster_than_its_length)
{
    ExpectTruthThroughout(ctx, "ability 101 536; ability 118 75; squad 1 1352 118; squad 1 1324 101;"
                               "sweepclock 1; select 0; use 0 118; tick 1; frame 50; select 1; use 1 101; tick 1;"
                               "frame 8; frame 957; tick 76; select 0; frame 507; use 0 118; tick 1; frame 939;"
                               "select 1; tick 75; use 0 118; tick 11; select 0; frame 686; tick 1; frame 607;"
                               "play 30 1");
}

// Drawn from the clock, the rate changes between two frames a thousandth of a tick apart: a
// rise of less than a millionth of the sweep is no rise to count on, and the looks after it
// begin a stretch of their own (found by random play).
SCENARIO(recharge_clock_rate_between_close_frames)
{
    ExpectTruthThroughout(ctx, "ability 106 2365; squad 2 1324 106:1679;"
                               "sweepclock 1; select 0; use 0 106; tick 1; frame 17; frame 985; play 36 1; tick 1;"
                               "frame 379; frame 837; rate 0 106 62; frame 838; frame 877; tick 1; frame 98;"
                               "tick 1; frame 62; play 30 1");
}

// Drawn from the clock, a recharge ends unseen and is used again; its one look before a stand no
// look saw lies on the line of the two after it, while the look before the use, on the course
// before, rules that line out. Nothing tells whether the course changed before or after that
// one look: a number resting on it may be off until a look rules it out, and from there a number
// is due once the looks after pin the time (found by random play).
SCENARIO(recharge_clock_stand_behind_a_break)
{
    ExpectTruthThroughout(ctx, "ability 101 95; ability 106 74; squad 0 1289 106; squad 2 1300 101;"
                               "sweepclock 1; select 0; use 0 106; tick 1; frame 19; frame 685; tick 1; frame 749;"
                               "frame 749; tick 1; frame 669; select 1; tick 70; select 0; tick 1; frame 699;"
                               "select 1; use 0 106; frame 689; tick 5; select 0; frame 115; tick 1; select 1;"
                               "frame 765; tick 6; frame 513; freeze 0 106 1; frame 815; tick 3; frame 232;"
                               "frame 732; freeze 0 106 0; select 0; frame 805; tick 1; frame 328; play 30 1");
}
