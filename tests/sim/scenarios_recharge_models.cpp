// The recharge numbers where the game does what our first model of it did not: a HUD drawn a
// few times a second or less, evenly or not; a sweep drawn from the game's clock, moving within
// a tick; recharges that change speed while they run; squads with their own length of an
// ability. Each match is held against the truth on every frame (play_truth.h), and most are
// faults random play found, shrunk.
#include <string>
#include <vector>

#include "play_scenario.h"

using namespace sim;

namespace {

// Frames at a pace of their own in game time, from `from` (in ticks, the match's time) for
// `ticks` ticks, each gap `gaps[i % n]` ticks long: the ticks and frames of the text form.
std::string FramesAt(double from, int ticks, const std::vector<double> &gaps)
{
    std::string text;
    double next = from;
    size_t gap = 0;
    for (int tick = static_cast<int>(from); tick < static_cast<int>(from) + ticks; ++tick) {
        text += "tick 1; ";
        for (; next < tick + 1; next += gaps[gap++ % gaps.size()])
            text += Format("frame %d; ", static_cast<int>((next - tick) * 1000));
    }
    return text;
}

} // namespace

// The HUD drawn every five ticks (two frames a second of game time): the length from the first
// two agreeing steps, ten ticks apart, and a number from the third look on.
SCENARIO(recharge_every_fifth_tick)
{
    std::string text = "ability 7 300; squad 1 1281 7; select 0; play 2 1; use 0 7; frames 1;";
    for (int i = 0; i < 70; ++i)
        text += "tick 4; play 1 1;";
    ExpectTruthThroughout(ctx, text);
}

// Frames 3 to 12 ticks apart, unevenly: every two agreeing steps give the length.
SCENARIO(recharge_uneven_frames)
{
    const int gaps[] = {3, 12, 7, 5, 11, 4, 9, 6, 12, 3, 8};
    std::string text = "ability 7 450; ability 8 1200; squad 1 1281 7 8; select 0; play 1 1; use 0 7; use 0 8;";
    for (int i = 0; i < 60; ++i)
        text += Format("tick %d; play 1 1;", gaps[i % 11] - 1);
    ExpectTruthThroughout(ctx, text);
}

// A sweep drawn from the game's clock at 15 frames a second: the frames of a tick show
// different shares, and a 30 s recharge's numbers rest on bounds that a frame's unknown phase
// cannot move by a second.
SCENARIO(recharge_clock_fifteen_frames)
{
    ExpectTruthThroughout(ctx, "ability 7 300; squad 1 1281 7; sweepclock 1; select 0; frames 1; use 0 7;" +
                                   FramesAt(0.9, 320, {2.0 / 3}));
}

// Three frames a tick whose phases drift from tick to tick, a 5-minute recharge and a 30 s one.
SCENARIO(recharge_clock_three_frames)
{
    ExpectTruthThroughout(ctx, "ability 7 3000; ability 8 300; squad 1 1281 7 8; sweepclock 1; select 0; play 2 3;"
                               "use 0 7; use 0 8;" +
                                   FramesAt(2.1, 400, {0.31, 0.35, 0.33, 0.29}));
}

// The first looks of a sweep drawn from the clock, one or three a tick at phases all over:
// the lowest and the highest share of each of the first ticks bound the length as closely as
// all their looks, and the number comes once they pin it (found by random play).
SCENARIO(recharge_clock_first_ticks)
{
    ExpectTruthThroughout(ctx, "ability 103 953; squad 1 1306 103;"
                               "sweepclock 1; use 0 103; frame 112; select 0; frame 195; tick 1; frame 195; frame 242;"
                               "tick 1; frame 15; frame 748; frame 978; tick 1; frame 430; tick 1; frame 812;"
                               "tick 1; frame 201; tick 1; frame 909; tick 1; frame 723; tick 1; frame 758;"
                               "tick 1; frame 507; tick 1; frame 546; tick 1; frame 516; tick 1; frame 366;"
                               "tick 1; frame 488; tick 1; frame 955; tick 1; frame 965; tick 1; frame 198;"
                               "tick 1; frame 482; tick 1; frame 695; tick 1; frame 879; tick 1; frame 120;"
                               "tick 1; frame 546; tick 1; frame 246; tick 1; frame 12; play 40 1");
}

// A restart in the first ticks of a sweep drawn from the clock leaves the share rising: no
// length mixed from the looks before and after it (found by random play).
SCENARIO(recharge_clock_early_restart)
{
    ExpectTruthThroughout(ctx, "ability 103 953; squad 1 1306 103;"
                               "sweepclock 1; select 0; frame 348; tick 1; frame 327; use 0 103; frame 660; frame 993;"
                               "tick 1; frame 123; restart 0 103; tick 1; frame 442; tick 1; frame 879; tick 1;"
                               "frame 373; tick 1; frame 678; play 300 2");
}

// A stand of two ticks while the squad was not shown, then 26 ticks without the sweep: the looks
// after that gap lie off the line of those before it, which the stand ended (found by random
// play).
SCENARIO(recharge_clock_stand_in_gap)
{
    ExpectTruthThroughout(ctx, "ability 114 421; ability 120 328; squad 0 1285 114; squad 0 1322 120;"
                               "sweepclock 1; use 1 120; frame 946; select 1; frame 367; tick 1; frame 112; frame 779;"
                               "tick 1; frame 127; tick 1; frame 354; select 0; freeze 1 120 1; tick 1; frame 53;"
                               "tick 1; frame 300; sweeps 0; frame 133; freeze 1 120 0; frame 315; select 1; tick 1;"
                               "frame 432; tick 1; frame 151; tick 1; tick 1; frame 97; tick 1; frame 337;"
                               "tick 1; frame 736; tick 1; frame 102; tick 1; frame 486; tick 1; frame 475;"
                               "tick 1; tick 1; frame 599; tick 1; frame 60; tick 1; frame 285; tick 1;"
                               "frame 682; tick 1; frame 282; tick 1; frame 64; tick 1; tick 1; frame 269;"
                               "tick 1; tick 1; frame 714; tick 1; frame 989; tick 1; frame 321; tick 1;"
                               "frame 394; tick 1; frame 647; tick 1; frame 815; sweeps 1; tick 1; frame 245;"
                               "play 200 2");
}

// A modifier slows a recharge drawn from the clock right after its first looks: the looks
// after it mix with those before into a length that is neither, until they leave its line;
// then it goes (found by random play).
SCENARIO(recharge_clock_slowed_early)
{
    ExpectTruthThroughout(ctx, "ability 105 90; squad 0 1340 105;"
                               "sweepclock 1; select 0; use 0 105; frame 868; tick 1; frame 130; frame 882; tick 1;"
                               "frame 325; frame 710; rate 0 105 74; tick 1; frame 27; tick 1; frame 538; frame 995;"
                               "tick 1; frame 360; tick 1; frame 56; play 120 2");
}

// The same, later in a long recharge seen at about one frame a tick: the length the looks
// mixed is given up, and the new rate's own comes from the looks after it alone.
SCENARIO(recharge_clock_faster_later)
{
    ExpectTruthThroughout(ctx, "ability 7 1400; squad 0 1281 7; sweepclock 1; select 0; frames 1; use 0 7;" +
                                   FramesAt(0.3, 500, {0.8, 1.3, 0.9, 1.1}) + "rate 0 7 142;" +
                                   FramesAt(500.6, 300, {0.8, 1.3, 0.9, 1.1}));
}

// A 5-minute recharge that becomes 3:20 halfway (150%), and one that runs at half speed:
// two steps show the new rate, which wins at once.
SCENARIO(recharge_rate_changes)
{
    ExpectTruthThroughout(ctx, "ability 7 3000; ability 8 600; squad 1 1281 7 8; select 0; play 2 1; use 0 7;"
                               "use 0 8; play 1500 1; rate 0 7 150; rate 0 8 50; play 1100 1");
}

// A rate that changes while the squad is not shown, and back: the number after the return is
// the new rate's once two steps show it; before, nobody could know.
SCENARIO(recharge_rate_change_unseen)
{
    ExpectTruthThroughout(ctx, "ability 7 1200; ability 8 100; squad 1 1281 7; squad 1 1282 8; select 0; play 2 1;"
                               "use 0 7; play 100 1; select 1; play 50 1; rate 0 7 200; play 50 1; select 0;"
                               "play 150 1; rate 0 7 100; play 300 1");
}

// A modifier set in the tick of a look that ends the first two agreeing steps: that look
// teaches the rate before, and the rate after comes from the next two steps (found by random
// play).
SCENARIO(recharge_rate_in_a_looks_tick)
{
    ExpectTruthThroughout(ctx, "ability 102 474; squad 2 1321 102;"
                               "rate 0 102 184; select 0; use 0 102; play 2 1; tick 1; rate 0 102 100; frames 1;"
                               "play 200 1");
}

// Squads with their own length of one ability (an upgrade, wargear): each shows its own
// once its steps show it; the length the first squad taught serves the others' first looks.
SCENARIO(recharge_own_lengths)
{
    ExpectTruthThroughout(ctx, "ability 7 400; squad 1 1281 7; squad 1 1282 7:280; squad 1 1283 7;"
                               "select 0; play 2 1; use 0 7; use 1 7; use 2 7; play 30 1; select 1; play 30 1;"
                               "select 2; play 30 1; select 1; play 30 1; select 0; play 30 1; select 1; play 300 1");
}

// A restart between the first look and the second, the HUD at a few frames a second: the third
// look is off the line of the first two, and the step to it begins the stretch the length is
// learned from (found by random play).
SCENARIO(recharge_restart_between_first_looks)
{
    ExpectTruthThroughout(ctx, "ability 109 2707; squad 0 1299 109;"
                               "select 0; use 0 109; tick 1; frame 430; restart 0 109; tick 1; tick 1; frame 560;"
                               "tick 1; frame 689; tick 1; frame 819; play 100 1");
}

// A stand of one tick between the first two looks (found by random play).
SCENARIO(recharge_stand_between_first_looks)
{
    ExpectTruthThroughout(ctx, "ability 105 90; squad 0 1340 105;"
                               "select 0; use 0 105; tick 1; frame 706; freeze 0 105 1; tick 1; freeze 0 105 0; tick 1;"
                               "frame 865; tick 1; frame 251; tick 1; frame 501; play 80 1");
}

// A recharge held still for one tick between its second look and its third, while the length
// another squad taught (its own, shorter) serves it: the third look lies on the held course, not
// on the line of the first two, so the pair has no length of its own until two steps after it
// give one (found by random play).
SCENARIO(recharge_held_between_looks)
{
    ExpectTruthThroughout(ctx, "ability 105 327; ability 109 691; squad 1 1301 105:238; squad 0 1322 105; squad 2 1344 109;"
                               "use 0 105; select 0; use 1 105; frame 500; play 3 1; select 1; play 2 1; select 2;"
                               "play 1 1; freeze 1 105 1; frame 333; tick 1; freeze 1 105 0; frames 1; select 1;"
                               "frame 500; play 100 1");
}

// A 4-minute recharge drawn from the clock whose shares rise by less than a hundred thousandth
// between the first frames of a tick: that rise already shows the sweep moving within a tick,
// and its number is due once the looks pin it within half a second (found by random play).
SCENARIO(recharge_clock_small_first_rise)
{
    ExpectTruthThroughout(ctx, "ability 101 2591; squad 0 1322 101;"
                               "sweepclock 1; select 0; frame 721; use 0 101; tick 1; frame 786; frame 808; tick 1;"
                               "frame 4; frame 504; tick 1; frame 273; tick 1; frame 496; tick 1; frame 483;"
                               "frame 983; tick 1; frame 424; tick 1; frame 573; tick 1; tick 1; frame 339;"
                               "tick 1; frame 712; tick 1; frame 433; tick 1; frame 53; tick 1; frame 369;"
                               "tick 1; frame 47; tick 1; frame 653; tick 1; frame 387; tick 1; frame 350;"
                               "tick 1; frame 170; tick 1; frame 996; tick 1; frame 823; tick 1; frame 983;"
                               "tick 1; frame 464; tick 1; frame 258; tick 1; frame 8; play 100 1");
}

// Drawn from the clock, a recharge started again between two looks whose shares still rise
// across the restart: the looks lie on one line within their phases, one that neither course
// runs on, until the looks after the restart leave it; the number then rests on those alone
// (found by random play).
SCENARIO(recharge_clock_restart_within_phases)
{
    ExpectTruthThroughout(ctx, "ability 105 68; ability 106 2493; squad 2 1323 105 106;"
                               "sweepclock 1; use 0 106; select 0; frame 691; tick 1; frame 222; frame 268; tick 1;"
                               "frame 357; use 0 105; tick 1; frame 171; tick 1; restart 0 105; frame 873; tick 1;"
                               "frame 356; frame 856; play 80 2");
}

// The same for a recharge held still unseen for a tick and a half between two looks (found by
// random play).
SCENARIO(recharge_clock_stand_within_phases)
{
    ExpectTruthThroughout(ctx, "ability 112 1684; ability 117 69; squad 2 1304 112; squad 1 1326 117;"
                               "sweepclock 1; use 0 112; frame 787; select 0; frame 317; use 1 117; frame 521; tick 1;"
                               "frame 66; tick 1; frame 18; tick 1; frame 601; tick 1; frame 243; tick 1;"
                               "frame 510; tick 1; frame 720; freeze 1 117 1; frame 498; frame 998; select 1; tick 1;"
                               "frame 394; tick 2; freeze 1 117 0; frame 618; tick 1; frame 669; frame 702; play 80 2");
}

// A recharge held still and let go again within one tick, between two looks of another squad's
// button: no look can show it, and the length learned from those looks serves the squad
// without a length of its own, whose own then differs (found by random play).
SCENARIO(recharge_hold_of_no_time)
{
    ExpectTruthThroughout(ctx, "ability 108 1576; squad 2 1293 108:1292; squad 2 1340 108;"
                               "use 0 108; frames 1; use 1 108; tick 1; freeze 1 108 1; frames 1; select 1; frames 1;"
                               "freeze 1 108 0; play 2 1; select 0; play 1 1; play 60 1");
}

// A stand unseen between two looks that leaves the third look on the line of the first two,
// of twice the length: nobody can tell it from a recharge of that length until the looks after
// it leave the line (found by random play).
SCENARIO(recharge_stand_on_the_line)
{
    ExpectTruthThroughout(ctx, "ability 103 133; ability 121 263; squad 1 1289 121:236; squad 1 1310 103;"
                               "use 0 121; select 0; play 1 1; tick 1; freeze 0 121 1; play 1 1; select 1; frame 666;"
                               "play 8 1; tick 1; freeze 0 121 0; frames 1; play 9 1; select 0; frame 333; play 60 1");
}

// Drawn from the clock, frames whose phases drift by the same part of a tick each tick, the
// buttons updated out of order: the first looks show a sweep stepping per tick at another rate,
// and the button updated before the one whose looks first rise within a tick still shows that
// length in the frame the add-on learns better (found by random play).
SCENARIO(recharge_clock_learned_in_the_frame)
{
    ExpectTruthThroughout(ctx, "ability 107 279; ability 108 2746; squad 2 1309 107 108;"
                               "sweepclock 1; order 111; frame 250; select 0; use 0 108; tick 1; frame 285; tick 1;"
                               "frame 363; tick 1; frame 441; freeze 0 108 1; frame 910; use 0 107; frame 271; tick 1;"
                               "frame 303; frame 497; play 60 2");
}

// Drawn from the clock, a recharge that runs faster from just after two looks: the looks before
// mix into the stretch after it, whose length neither rate runs at, and the add-on keeps that
// length until a stretch on the new rate disagrees with it or pins it more closely (found by
// random play).
SCENARIO(recharge_clock_rate_mixed_in)
{
    ExpectTruthThroughout(ctx, "ability 111 2408; squad 2 1330 111:1661;"
                               "sweepclock 1; rate 0 111 63; use 0 111; select 0; tick 1; frame 49; frame 347; tick 2;"
                               "tick 1; frame 81; tick 1; frame 585; tick 1; rate 0 111 165; tick 1; frame 268;"
                               "tick 1; frame 894; tick 1; tick 1; frame 380; tick 1; frame 213; tick 1;"
                               "frame 405; tick 1; frame 626; tick 1; frame 715; tick 1; tick 1; frame 11;"
                               "tick 1; frame 873; tick 2; tick 1; frame 432; frame 805; tick 1; tick 1;"
                               "frame 952; tick 1; frame 600; play 200 1");
}

// A modifier set in the tick of a squad's first look: that look lies on both rates, so the next
// two give two agreeing steps of the slower one, and its length, taught to the ability, serves
// another squad at its first look (found by random play).
SCENARIO(recharge_rate_after_first_look)
{
    ExpectTruthThroughout(ctx, "ability 101 93; squad 2 1282 101; squad 0 1304 101;"
                               "use 1 101; select 0; frame 500; use 0 101; frames 1; play 1 1; rate 0 101 60; play 2 1;"
                               "select 1; play 1 1; play 90 1");
}

// A 5-minute recharge slowed to half speed at once: its shares rise by less than two ten
// thousandths a tick, and two agreeing steps pin its length all the same, for the shares are
// rounded as floats, in the last place of each (found by random play).
SCENARIO(recharge_slow_sweep)
{
    ExpectTruthThroughout(ctx, "ability 107 2860; squad 2 1299 107;"
                               "use 0 107; frame 666; select 0; frames 1; rate 0 107 50; play 200 1");
}

// A squad with its own length, drawn from the clock, stands unseen between two looks: its looks
// after the stand allow the other squad's length at first, which nobody can tell from its own,
// and rule it out soon (found by random play).
SCENARIO(recharge_clock_own_after_stand)
{
    ExpectTruthThroughout(ctx, "ability 101 596; squad 2 1307 101; squad 0 1343 101:411;"
                               "sweepclock 1; use 0 101; select 0; tick 1; frame 483; frame 865; tick 1; frame 6;"
                               "tick 1; frame 94; tick 1; frame 291; tick 1; frame 2; tick 1; frame 553;"
                               "tick 1; frame 678; tick 1; frame 859; tick 1; frame 106; tick 1; frame 174;"
                               "tick 1; frame 929; tick 1; frame 3; use 1 101; frame 460; select 1; frame 437;"
                               "tick 1; frame 213; tick 1; frame 152; frame 968; tick 1; freeze 1 101 1; tick 1;"
                               "frame 78; play 20 2; freeze 1 101 0; play 200 2");
}

// A recharge drawn from the clock stands unseen, the squad selected again with its sweep left
// undrawn for a frame: the number counted on from the last look is too low, and the sweep
// drawn at the next frame gives way at once, not held down by the number before (found by
// random play).
SCENARIO(recharge_clock_drawn_after_count_on)
{
    ExpectTruthThroughout(ctx,
                               "ability 105 482;"
                               "ability 107 93;"
                               "squad 2 1282 105;"
                               "squad 0 1301 107;"
                               "sweepclock 1; tick 1; frame 336; use 1 107; frame 766; tick 1; frame 495; tick 1;"
                               "frame 325; tick 1; frame 173; tick 1; frame 41; tick 1; frame 270; tick 1;"
                               "frame 43; tick 1; frame 479; tick 1; frame 381; tick 1; frame 269; tick 1;"
                               "frame 361; tick 1; frame 156; tick 1; frame 78; tick 1; frame 394; tick 1;"
                               "frame 263; tick 1; frame 168; tick 1; frame 69; tick 1; frame 519; select 1;"
                               "frame 558; tick 1; frame 133; frame 843; tick 1; frame 300; tick 1; frame 161;"
                               "frame 935; tick 1; frame 21; tick 1; frame 598; tick 1; select 0; frame 306;"
                               "freeze 1 107 1; tick 1; frame 17; tick 1; frame 315; tick 1; frame 75; tick 1;"
                               "frame 340; tick 1; frame 112; tick 1; frame 530; tick 1; frame 348; tick 1;"
                               "frame 179; tick 1; frame 172; tick 1; frame 208; select 1; sweeps 0; frame 211;"
                               "sweeps 1; frame 354;"
                               "play 100 2");
}

// A squad with its own length at half speed, its first numbers from the length another squad
// taught: when its own looks give it its own length, the number rises to it at once (found by
// random play).
SCENARIO(recharge_own_length_not_held_down)
{
    ExpectTruthThroughout(ctx,
                               "ability 100 234;"
                               "ability 101 2568;"
                               "ability 102 1305;"
                               "ability 103 116;"
                               "ability 104 96;"
                               "ability 105 1216;"
                               "ability 106 169;"
                               "ability 107 51;"
                               "squad 2 1281 103 100 102:835 105 104 106;"
                               "squad 0 1303 103 102 101 106 100 105 107 104:78;"
                               "sweepclock 1; rate 1 104 53; use 1 104; select 0; tick 2; tick 1; frame 980; tick 3;"
                               "tick 1; frame 43; tick 2; tick 1; frame 106; tick 2; tick 1; frame 169;"
                               "tick 1; use 0 104; tick 1; tick 1; frame 232; tick 2; tick 1; frame 294;"
                               "tick 1; tick 1; frame 948; tick 2; tick 1; frame 602; tick 2; tick 1;"
                               "frame 256; tick 1; tick 1; frame 910; tick 1; frame 103; frame 296; frame 489;"
                               "frame 682; frame 875; tick 1; frame 69; frame 262; frame 455; frame 648; frame 841;"
                               "tick 1; frame 34; frame 227; frame 421; frame 614; frame 807; tick 1; frame 0;"
                               "frame 193; frame 386; frame 579; frame 772; frame 966; tick 1; frame 159; frame 352;"
                               "frame 545; frame 738; frame 931; tick 1; frame 124; frame 318; frame 511; frame 704;"
                               "frame 897; tick 1; frame 90; frame 283; frame 476; frame 669; frame 863; tick 1;"
                               "frame 56; frame 249; frame 442; frame 635; frame 828; tick 1; frame 21; frame 215;"
                               "frame 408; frame 601; frame 794; frame 987; tick 1; frame 180; frame 373; frame 567;"
                               "frame 760; frame 953; tick 1; frame 146; frame 339; frame 532; frame 725; frame 918;"
                               "tick 1; frame 112; frame 305; frame 498; frame 691; frame 884; tick 1; frame 77;"
                               "frame 270; frame 464; frame 657; frame 850; tick 1; frame 43; frame 236; frame 429;"
                               "frame 622; frame 816; tick 1; frame 9; frame 202; frame 395; frame 588; frame 781;"
                               "frame 974; tick 1; frame 167; frame 361; frame 554; frame 747; frame 940; tick 1;"
                               "frame 133; frame 326; frame 519; frame 713; frame 906; tick 1; frame 99; frame 292;"
                               "frame 485; frame 678; frame 871; tick 1; frame 64; frame 258; frame 451; frame 644;"
                               "frame 837; tick 1; frame 30; frame 223; frame 416; frame 610; frame 803; frame 996;"
                               "tick 1; frame 189; frame 382; frame 575; frame 768; frame 962; tick 1; frame 155;"
                               "frame 348; frame 541; frame 734; frame 927; tick 1; frame 120; frame 313; frame 507;"
                               "frame 700; frame 893; tick 1; frame 86; frame 279; frame 472; frame 665; frame 859;"
                               "tick 1; frame 52; frame 245; frame 438; frame 631; frame 824; tick 1; frame 17;"
                               "frame 211; frame 404; frame 597; frame 790; frame 983; tick 1; frame 176; frame 369;"
                               "frame 562; frame 756; frame 949; tick 1; frame 142; frame 335; frame 528; frame 721;"
                               "frame 914; tick 1; frame 108; frame 301; frame 494; frame 687; frame 880; tick 1;"
                               "frame 73; frame 266; frame 459; frame 653; frame 846; tick 1; frame 39; frame 232;"
                               "frame 425; frame 618; frame 811; tick 1; frame 5; frame 198; frame 391; frame 584;"
                               "frame 777; frame 970; tick 1; frame 163; frame 357; frame 550; frame 743; frame 936;"
                               "tick 1; frame 129; frame 322; frame 515; frame 708; frame 902; tick 1; frame 95;"
                               "frame 288; frame 481; frame 674; frame 867; tick 1; frame 60; frame 254; frame 447;"
                               "frame 640; frame 833; tick 1; frame 26; frame 219; frame 412; frame 606; frame 799;"
                               "frame 992; tick 1; frame 185; frame 378; frame 571; frame 764; frame 957; tick 1;"
                               "frame 151; frame 344; frame 537; frame 730; frame 923; tick 1; frame 116; frame 309;"
                               "frame 503; frame 696; frame 889; tick 1; frame 82; frame 275; frame 468; frame 661;"
                               "frame 854; tick 1; frame 48; frame 241; frame 434; frame 627; frame 820; tick 1;"
                               "frame 13; frame 206; frame 400; frame 593; frame 786; frame 979; tick 1; frame 172;"
                               "frame 365; frame 558; frame 752; frame 945; tick 1; frame 138; frame 331; frame 524;"
                               "frame 717; frame 910; tick 1; frame 103; frame 297; frame 490; frame 683; frame 876;"
                               "tick 1; frame 69; frame 262; frame 455; frame 649; frame 842; tick 1; frame 35;"
                               "frame 228; frame 421; frame 614; frame 807; tick 1; frame 0; frame 194; frame 387;"
                               "frame 580; frame 773; frame 966; tick 1; frame 159; frame 352; frame 546; frame 739;"
                               "frame 932; tick 1; frame 125; frame 318; frame 511; frame 704; frame 898; tick 1;"
                               "frame 91; frame 284; frame 477; frame 670; frame 863; tick 1; frame 56; frame 249;"
                               "frame 443; frame 636; frame 829; tick 1; frame 22; frame 215; frame 408; frame 601;"
                               "frame 795; frame 988; tick 1; frame 181; frame 374; frame 567; frame 760; frame 953;"
                               "tick 1; frame 147; frame 340; frame 533; frame 726; frame 919; tick 1; frame 112;"
                               "frame 305; frame 498; frame 692; frame 885; tick 1; frame 78; frame 271; frame 464;"
                               "frame 657; frame 850; tick 1; frame 44; frame 237; frame 430; frame 623; frame 816;"
                               "tick 1; frame 9; frame 202; frame 395; frame 589; frame 782; frame 975; tick 1;"
                               "frame 168; frame 361; frame 554; frame 747; frame 941; tick 1; frame 134; frame 327;"
                               "frame 520; frame 713; frame 906; tick 1; frame 99; frame 293; frame 486; frame 679;"
                               "frame 872; tick 1; frame 65; frame 258; frame 451; frame 644; frame 838; tick 1;"
                               "frame 31; frame 224; frame 417; frame 610; frame 803; frame 996; tick 1; frame 190;"
                               "frame 383; frame 576; frame 769; frame 962; tick 1; frame 155; frame 348; frame 542;"
                               "frame 735; frame 928; tick 1; frame 121; frame 314; frame 507; frame 700; frame 893;"
                               "tick 1; frame 87; frame 280; frame 473; frame 666; frame 859; tick 1; frame 52;"
                               "frame 245; frame 439; frame 632; frame 825; tick 1; frame 18; frame 211; frame 404;"
                               "frame 597; frame 790; frame 984; tick 1; frame 177; frame 370; frame 563; frame 756;"
                               "frame 949; tick 1; frame 142; frame 336; frame 529; frame 722; frame 915; tick 1;"
                               "frame 108; frame 301; frame 494; frame 688; frame 881; tick 1; frame 74; frame 267;"
                               "frame 460; frame 653; frame 846; tick 1; frame 39; select 1; frame 233; frame 426;"
                               "frame 619; frame 812; tick 1; frame 5; frame 198; frame 391; frame 585; frame 778;"
                               "frame 971; tick 1; frame 164;"
                               "play 60 5");
}

// Drawn from the clock, a squad shown again after another squad's recharge of the same ability
// ran faster and was seen: its own two looks, seven ticks apart and 0.0211 higher, allow 284 to
// 379 ticks, so the other squad's 202 is not its length (found by random play).
SCENARIO(recharge_clock_other_squads_length)
{
    ExpectTruthThroughout(ctx, "ability 111 328; squad 0 1293 111; squad 2 1302 111;"
                               "sweepclock 1; select 0; use 1 111; use 0 111; frame 824; rate 1 111 162; select 1;"
                               "tick 1; frame 375; frame 933; tick 1; frame 28; tick 1; frame 121; tick 1; frame 360;"
                               "tick 1; frame 227; tick 1; frame 172; tick 1; frame 3; frame 742; select 0; frame 412");
}

// Drawn from the clock, a recharge held still and started again, two looks, then 17 ticks
// without the sweep: the two looks and the first one after the gap pin the time left within
// half a second (found by random play).
SCENARIO(recharge_clock_restart_then_gap)
{
    ExpectTruthThroughout(ctx, "ability 102 347; ability 104 94; squad 2 1319 104; squad 2 1330 102;"
                               "sweepclock 1; select 0; frame 492; use 0 104; frame 314; tick 1; frame 20; frame 520;"
                               "tick 1; frame 700; frame 700; tick 1; frame 734; tick 1; frame 806; tick 1;"
                               "frame 72; tick 1; freeze 0 104 1; tick 1; frame 312; select 1; restart 0 104; frame 613;"
                               "tick 1; frame 905; tick 1; frame 183; select 0; tick 1; frame 289; tick 1;"
                               "frame 9; tick 1; sweeps 0; frame 315; tick 1; frame 52; tick 1; frame 323;"
                               "tick 1; frame 419; tick 1; frame 338; tick 1; frame 269; tick 1; frame 191;"
                               "tick 1; frame 223; tick 1; frame 47; tick 1; frame 424; tick 1; frame 663;"
                               "tick 1; frame 318; tick 1; frame 868; tick 1; frame 252; tick 1; frame 196;"
                               "tick 1; frame 438; tick 1; frame 52; sweeps 1; frame 601");
}
