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
    Expect(!anyNumbers || run.figures.compared > 0, "numbers shown to compare with the truth");
    Note("%ld frames, %ld numbers compared with the truth, %ld button frames nobody could know", run.figures.frames,
         run.figures.compared, run.figures.unknowable);
}

} // namespace sim
