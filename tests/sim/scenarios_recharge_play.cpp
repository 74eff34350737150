// The recharge numbers in random matches and in the matches random play found faults in,
// every frame held against the truth.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "play_random.h"
#include "play_scenario.h"
#include "recharge_host.h"

using namespace sim;

namespace {

// Up to two minutes of shrinking each for the first failures: a failure is worth a short
// list; the later ones are only named.
constexpr DWORD kShrinkMs = 120000;
constexpr int kFailuresShrunk = 4;

void ReportFigures(const PlayFigures &figures, uint32_t first, const std::string &model)
{
    Note("random play from seed %u: %s; model %s", first, DescribeFigures(figures).c_str(), model.c_str());
}

// Random matches from a seed on, played with these settings; each failure names its seed, the
// events before it, and the shortest list it could be shrunk to, ready for a scenario; the run
// goes on to the other seeds and fails at its end, as it does with too many due numbers missing.
void PlayRandomMatches(const Context &ctx, uint32_t first, uint32_t count, const PlaySettings &settings,
                       const std::string &modelName = "basic")
{
    PlayModel model;
    Expect(PlayModelNamed(modelName, &model), "a model of the game: basic, pace, clock, rates, lengths or mixed, given %s",
           modelName.c_str());
    StartRechargeHost(ctx, settings.IniLines(), nullptr, true);
    static World world;
    HudThread hud;
    PlayRun run(hud, world, settings);
    std::string failed;
    int failures = 0;
    for (uint32_t seed = first; seed < first + count; ++seed) {
        RandomMatch played = PlayRandomMatch(seed, run, model);
        if (played.failedAt < 0)
            continue;
        TruthFault fault = run.Fault();
        failed += Format(" %u", seed);
        if (++failures > kFailuresShrunk) {
            Note("random match %u failed: %s", seed, fault.what.c_str());
            continue;
        }
        std::vector<PlayEvent> before(played.match.events.begin() + std::max<long>(0, played.failedAt + 1 - 60),
                                      played.match.events.end());
        Note("random match %u failed: %s\nthe events before it:\n%s", seed, fault.what.c_str(),
             DescribeEvents(before).c_str());
        PlayMatch shrunk = ShrinkFailure(played.match, fault.rule, run, kShrinkMs);
        PlayFigures figures = run.figures;
        run.Play(shrunk);
        run.figures = figures;
        Note("random match %u shrunk to %zu events, failing with \"%s\":\n%s\n", seed, shrunk.events.size(),
             run.Fault().what.c_str(), DescribeMatch(shrunk).c_str());
    }
    ReportFigures(run.figures, first, modelName);
    Expect(failures == 0, "no random match to fail, %d failed (seeds%s)", failures, failed.c_str());
    Expect(!run.figures.TooManyBlank(), "a number on all but one in a thousand button frames where one was due, "
           "%ld of %ld without", run.figures.blankDue, run.figures.due);
}

} // namespace

// Random matches with the default settings ("FIRST+COUNT", 1+50 unless given), in a model of
// the game ("MODEL:FIRST+COUNT"; basic unless given).
SCENARIO(recharge_random_play)
{
    unsigned first = 1, count = 50;
    char model[16] = "basic";
    const char *counts = ctx.variant.c_str();
    if (const char *colon = std::strchr(counts, ':')) {
        Expect(colon - counts < static_cast<long>(sizeof model), "a model's name, given %s", counts);
        std::memcpy(model, counts, static_cast<size_t>(colon - counts));
        model[colon - counts] = '\0';
        counts = colon + 1;
    }
    if (*counts)
        Expect(sscanf(counts, "%u+%u", &first, &count) == 2, "[MODEL:]FIRST+COUNT, given %s", ctx.variant.c_str());
    PlayRandomMatches(ctx, first, count, PlaySettings(), model);
}

// Random matches with the last five seconds in SoonColor and no number for recharges under
// 8 s, above them the game's own colour ("game:FIRST+COUNT") or Color ("color:FIRST+COUNT");
// or ("tenths:FIRST+COUNT") the game's colour, the last five seconds at SoonSize 36 and the
// last three in tenths.
SCENARIO(recharge_random_tuned)
{
    char kind[16] = "";
    unsigned first = 0, count = 0;
    Expect(sscanf(ctx.variant.c_str(), "%15[a-z]:%u+%u", kind, &first, &count) == 3 &&
               (std::string(kind) == "game" || std::string(kind) == "color" || std::string(kind) == "tenths"),
           "game:FIRST+COUNT, color:FIRST+COUNT or tenths:FIRST+COUNT, given %s", ctx.variant.c_str());
    PlaySettings settings;
    settings.soonSeconds = 5;
    settings.minSeconds = 8;
    if (std::string(kind) == "color")
        settings.color = 0x40C0FF;
    if (std::string(kind) == "tenths") {
        settings.tenthsSeconds = 3;
        settings.soonSize = 36;
    }
    PlayRandomMatches(ctx, first, count, settings);
}

// A stand right after the first looks (the same share seen twice): the stand teaches no
// length, so the numbers after it, and another squad's first number of the same ability,
// rest on the true length.
SCENARIO(recharge_after_stand)
{
    ExpectTruthThroughout(ctx, "ability 7 142; squad 0 1326 7; squad 0 1327 7;"
                               "use 0 7; tick 1; freeze 0 7 1; select 0; frames 1; play 1 1; freeze 0 7 0; frames 1;"
                               "play 30 1; select 1; play 1 1; use 1 7; play 40 1");
}

// A squad selected again during a stand it did not see begin: the drawn share gives the
// remaining time through the stand, and after it.
SCENARIO(recharge_reselected_in_stand)
{
    ExpectTruthThroughout(ctx, "ability 7 470; ability 8 100; squad 1 1281 8; squad 1 1282 7;"
                               "select 1; frames 1; use 1 7; play 1 1; select 0; play 1 1; freeze 1 7 1;"
                               "play 1 1; select 1; play 30 1; freeze 1 7 0; play 40 1");
}

// A stand while the squad was not selected: nothing is learned across the gap, so the
// numbers after it rest on the true length.
SCENARIO(recharge_stand_unseen)
{
    ExpectTruthThroughout(ctx, "ability 7 330; ability 8 100; squad 1 1281 7; squad 1 1282 8;"
                               "use 0 7; select 0; frames 1; play 1 1; select 1; play 1 1; freeze 0 7 1;"
                               "frames 1; select 0; play 20 1; freeze 0 7 0; play 60 1");
}

// A long recharge started again while its squad was not selected, the sweep on return a
// little behind where the recharge before would stand: the drawn share decides.
SCENARIO(recharge_restarted_behind)
{
    ExpectTruthThroughout(ctx, "ability 7 3000; ability 8 100; squad 1 1281 7; squad 1 1282 8;"
                               "select 0; play 2 1; use 0 7; play 10 1; select 1; play 50 1; restart 0 7;"
                               "play 140 1; select 0; play 100 1");
}

// A restart in view one tick after the use (the same share seen twice) teaches no length
// twice as long.
SCENARIO(recharge_restart_after_use)
{
    ExpectTruthThroughout(ctx, "ability 7 400; squad 1 1281 7;"
                               "select 0; play 2 1; use 0 7; play 1 1; restart 0 7; play 80 2");
}

// A recharge the game ends early, the ability held back for another reason, then used
// again: no number while it does not recharge, then the new recharge's own.
SCENARIO(recharge_ended_early)
{
    ExpectTruthThroughout(ctx, "ability 7 2140; squad 1 1281 7;"
                               "select 0; play 2 1; use 0 7; play 30 1; end 0 7; holdback 0 7 1; play 10 1;"
                               "holdback 0 7 0; play 2 1; use 0 7; play 60 1");
}

// A stand seen, then the sweep gone: the add-on knows the sweep stood at its last look, so it
// does not count down from there while the truth stands still.
SCENARIO(recharge_count_through_stand)
{
    ExpectTruthThroughout(ctx, "ability 7 87; squad 1 1311 7;"
                               "select 0; frames 1; use 0 7; play 2 1; freeze 0 7 1; play 1 1; tick 3; sweeps 0;"
                               "frames 1; play 8 1; tick 1; play 3 1; sweeps 1; play 5 1; freeze 0 7 0; play 40 1");
}

// A stand first seen after a stretch without the sweep: the drawn share and the known length
// give the remaining time, so the number is due from that first look on.
SCENARIO(recharge_stand_after_gap)
{
    ExpectTruthThroughout(ctx, "ability 7 400; squad 1 1282 7;"
                               "use 0 7; select 0; frames 1; play 3 1; freeze 0 7 1; play 2 1; sweeps 0;"
                               "play 7 1; sweeps 1; play 10 1; freeze 0 7 0; play 30 1");
}

// A stand while the game draws no sweep, then the sweep back: the count went on where the
// recharge stood, and the number goes up to the truth at once, two seconds and more.
SCENARIO(recharge_back_after_unseen_stand)
{
    ExpectTruthThroughout(ctx, "ability 7 269; squad 2 1321 7;"
                               "select 0; frames 1; use 0 7; play 4 1; sweeps 0; frames 1; freeze 0 7 1; play 15 1;"
                               "sweeps 1; play 5 1; freeze 0 7 0; play 40 1");
}

// A frame that hitches between the ability buttons and the global buttons: the numbers just
// drawn stay, on both.
SCENARIO(recharge_frame_hitch)
{
    ExpectTruthThroughout(ctx, "ability 7 300; ability 901 400; squad 1 1281 7; global 2 0 2306 901;"
                               "select 0; play 2 1; use 0 7; guse 2; play 5 1; hitch 150; play 1 1; hitch 400;"
                               "play 1 1; play 5 1");
}

// A number of a recharge that ended early is not held over the next one: no number in
// between, then the new recharge's own from its first share.
SCENARIO(recharge_held_through_none)
{
    ExpectTruthThroughout(ctx, "ability 7 50; squad 1 1281 7;"
                               "select 0; play 2 1; use 0 7; play 26 3; end 0 7; frames 2; use 0 7; play 30 3");
}

// A recharge used again unseen whose first share is the one last seen of the recharge before:
// its number is due from that first share on, every frame of it.
SCENARIO(recharge_reuse_same_share)
{
    ExpectTruthThroughout(ctx, "ability 7 40; squad 1 1281 7; squad 1 1282 7;"
                               "select 1; play 2 1; use 1 7; play 5 1; select 0; play 1 1; use 0 7; play 1 1;"
                               "select 1; play 50 1; use 0 7; tick 1; select 0; frames 4; play 10 4");
}

namespace {

// A match text from a file named as Wine names it (Z:\... for a Linux path).
std::string MatchFromFile(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    Expect(file != nullptr, "a match text at %s", path.c_str());
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    std::fclose(file);
    return text;
}

// Up to ten minutes of shrinking for a failure that the first two left long.
constexpr DWORD kLongShrinkMs = 600000;

} // namespace

// A match in the text form from a file, every frame held against the truth: a failure random
// play printed, replayed ("recharge_replay:FILE").
SCENARIO(recharge_replay)
{
    ExpectTruthThroughout(ctx, MatchFromFile(ctx.variant), PlaySettings(), false);
}

// The same with every button's trace in the Quellin.log of the scenario's folder
// ("recharge_replay_traced:FILE"), to see what the add-on made of each look.
SCENARIO(recharge_replay_traced)
{
    PlaySettings traced;
    traced.trace = true;
    ExpectTruthThroughout(ctx, MatchFromFile(ctx.variant), traced, false);
}

// A failing match from a file shrunk further ("recharge_shrink:FILE"): the shortest list it
// shrinks to in ten minutes, printed as random play prints it.
SCENARIO(recharge_shrink)
{
    PlayMatch failing = ParseMatch(MatchFromFile(ctx.variant));
    StartRechargeHost(ctx, PlaySettings().IniLines(), nullptr, true);
    static World world;
    HudThread hud;
    PlayRun run(hud, world, PlaySettings());
    Expect(run.Play(failing) >= 0, "a match that fails");
    PlayMatch shrunk = ShrinkFailure(failing, run.Fault().rule, run, kLongShrinkMs);
    run.Play(shrunk);
    Note("shrunk to %zu events, failing with \"%s\":\n%s\n", shrunk.events.size(), run.Fault().what.c_str(),
         DescribeMatch(shrunk).c_str());
}
