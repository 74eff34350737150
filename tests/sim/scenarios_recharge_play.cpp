// The recharge numbers in random matches and in the matches random play found faults in,
// every frame held against the truth.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "play_random.h"
#include "recharge_host.h"

using namespace sim;

namespace {

// Up to two minutes of shrinking each for the first failures: a failure is worth a short
// list; the later ones are only named.
constexpr DWORD kShrinkMs = 120000;
constexpr int kFailuresShrunk = 4;

void ReportFigures(const PlayFigures &figures, uint32_t first)
{
    Note("random play from seed %u: %ld matches, %ld frames, %ld numbers compared with the truth, %ld button frames "
         "nobody could know (not compared), %ld violations",
         first, figures.matches, figures.frames, figures.compared, figures.unknowable, figures.violations);
}

} // namespace

// Random matches from a seed ("FIRST+COUNT", 1+50 unless given). Each failure names its seed,
// the events before it, and the shortest list it could be shrunk to, ready for a scenario;
// the run goes on to the other seeds and fails at its end.
SCENARIO(recharge_random_play)
{
    unsigned first = 1, count = 50;
    if (!ctx.variant.empty())
        Expect(sscanf(ctx.variant.c_str(), "%u+%u", &first, &count) == 2, "FIRST+COUNT, given %s", ctx.variant.c_str());
    StartRechargeHost(ctx, "", nullptr, true);
    static World world;
    HudThread hud;
    PlayRun run(hud, world);
    std::string failed;
    int failures = 0;
    for (uint32_t seed = first; seed < first + count; ++seed) {
        RandomMatch played = PlayRandomMatch(seed, run);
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
    ReportFigures(run.figures, first);
    Expect(failures == 0, "no random match to fail, %d failed (seeds%s)", failures, failed.c_str());
}
