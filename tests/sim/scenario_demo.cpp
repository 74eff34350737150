// The main job: the add-on loaded into the simulated host, shown as a maintainer would look at it.
#include "sim.h"

using namespace sim;

namespace {

void ShowLog(const std::wstring &path, const char *name)
{
    Note("---- %s ----", name);
    std::string text = ReadFileBytes(path);
    Note("%s", text.empty() ? "(empty)" : text.c_str());
}

} // namespace

SCENARIO(demo)
{
    Note("DOW2.exe stand-in at 0x400000, host session online (flags 0x8); loading %s",
         Narrow(ctx.addonBuild).c_str());
    LaySession(0x8);
    LoadAddon(ctx);
    const MatchCoreRecord *record = PublishedRecord();
    Note("%s = %s: match core record version %d", CoreVariableName().c_str(), CoreVariableValue().c_str(),
         record->version);
    Note("  isLoading %d, isOnline %d, isRunning %d, gameTimeMs %u, tickCount %d, msPerTick %.1f",
         record->isLoading(), record->isOnline(), record->isRunning(), record->gameTimeMs(), record->tickCount(),
         record->msPerTick());
    ShowLog(InWork(ctx, L"MatchState.log"), "MatchState.log");
    ShowLog(InWork(ctx, L"Quellin.log"), "Quellin.log");
}
