// The main job: the add-on in the simulated game through a whole match, shown as a
// maintainer would watch it: what the match core publishes and what it logs, as it happens.
#include <cstdio>

#include "match_host.h"

using namespace sim;

namespace {

size_t g_shownLines;

void ShowNewLines(const Context &ctx, const char *log)
{
    std::vector<std::string> lines = LogMessages(InWork(ctx, Widen(log)));
    for (; g_shownLines < lines.size(); ++g_shownLines)
        Note("    %s | %s", log, lines[g_shownLines].c_str());
}

void ShowState(const Context &ctx, const char *stage)
{
    const MatchCoreRecord *record = PublishedRecord();
    unsigned ms = record->gameTimeMs();
    Note("%-34s loading %d  running %d  online %d  ticks %5d  game time %u:%02u", stage, record->isLoading(),
         record->isRunning(), record->isOnline(), record->tickCount(), ms / 60000, ms / 1000 % 60);
    ShowNewLines(ctx, "MatchState.log");
}

void ShowFile(const Context &ctx, const char *name)
{
    Note("---- %s ----", name);
    Note("%s", ReadFileBytes(InWork(ctx, Widen(name))).c_str());
}

} // namespace

SCENARIO(demo)
{
    Note("DOW2.exe stand-in at 0x400000; SimEngine.dll bound; online session (flags 0x8)");
    Note("loading %s as the launcher does", Narrow(ctx.addonBuild).c_str());
    HMODULE addon = StartHostWithAddon(ctx);
    (void)addon;
    Note("%s = %s: match core record version %d", CoreVariableName().c_str(), CoreVariableValue().c_str(),
         PublishedRecord()->version);
    ShowState(ctx, "before any match");

    static World world;
    HostSimulatePre(world);
    ShowState(ctx, "SimulatePre: the match is loading");
    HostTicks(world, 1);
    ShowState(ctx, "first tick");
    for (int minute = 1; minute <= 3; ++minute) {
        HostTicks(world, minute == 1 ? 599 : 600);
        char stage[40];
        snprintf(stage, sizeof stage, "after %d minute%s of game time", minute, minute == 1 ? "" : "s");
        ShowState(ctx, stage);
    }
    Sleep(3200);
    HostTicks(world, 1);
    ShowState(ctx, "a tick after a 3.2 s pause");
    HostTicks(world, 233);
    HostSetGameOver(world);
    ShowState(ctx, "SetGameOver");
    HostTicks(world, 50);
    ShowState(ctx, "50 ticks after game over");
    HostEndScript(world);
    RunLoadingScreenBuilder();
    HostMatchEnd(world);
    ShowState(ctx, "loading screen, match end");

    ShowFile(ctx, "Quellin.log");
}
