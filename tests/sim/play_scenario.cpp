/*
 * Plays one match from its text on a freshly started host and turns the run's fault and figures
 * into test expectations, the fault first.
 */
#include "play_scenario.h"

#include "play_run.h"
#include "recharge_host.h"

namespace sim {

void ExpectTruthThroughout(const Context &ctx, const std::string &text, const PlaySettings &settings, bool anyNumbers)
{
    StartRechargeHost(ctx, settings.IniLines(), nullptr, true);
    static World world;
    HudThread hud;
    PlayRun run(hud, world, settings);
    long failed = run.Play(ParseMatch(text));
    Expect(failed < 0, "every frame as the truth has it: %s", run.Fault().what.c_str());
    Note("%s", DescribeFigures(run.figures).c_str());
    Expect(!run.figures.TooManyBlank(), "a number on all but one in a thousand button frames where one was due, "
           "%ld of %ld without", run.figures.blankDue, run.figures.due);
    // Frames whose numbers nobody could know pass without a comparison, so a run could otherwise
    // succeed having tested none.
    Expect(!anyNumbers || run.figures.compared > 0, "numbers shown to compare with the truth");
}

} // namespace sim
