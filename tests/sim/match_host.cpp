/*
 * Plays the host's side of a match: each simulation call goes through its import slot and is
 * checked for passing untouched, while ticks and matches are counted here, apart from the add-on's
 * own count. PrepareHost comes before any such call, since it fills the slots, and
 * StartHostWithAddon also waits until the hooks are in. ExpectPublished compares the published
 * record at a given moment; HudReader reads it without pause on a second thread while ticks are
 * running.
 */
#include "match_host.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

// Arguments of the host's calls: any value the SimEngine stand-in can check.
uint32_t g_argument = 0x1000;

// Written by the simulation thread, read by the HUD thread.
World *g_matchWorld;
volatile long g_matchTicks;
volatile long g_matchNumber;

void StartMatch(World &world)
{
    g_matchWorld = &world;
    // The ticks go to 0 before the number rises, so a thread that sees the new number and then
    // reads the ticks does not get the last match's count.
    InterlockedExchange(&g_matchTicks, 0);
    InterlockedIncrement(&g_matchNumber);
}

void Call(HostRow slot, World &world)
{
    std::string problem;
    // The argument differs from call to call, so one left over from an earlier call can be told
    // apart.
    CallImport(slot, &world, ++g_argument, &problem);
    Expect(problem.empty(), "the host's call through %s to pass the hooks untouched: %s",
           HostProfileEntry(slot).name, problem.c_str());
}

} // namespace

bool HasLine(const std::wstring &log, const std::string &prefix)
{
    // A backward search from position 0 can match only at the start of the line, which makes it a
    // prefix test.
    for (const std::string &line : LogMessages(log))
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

void WaitForLine(const std::wstring &log, const std::string &prefix, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!HasLine(log, prefix)) {
        // The unsigned difference stays right when GetTickCount wraps around to 0.
        if (GetTickCount() - start > timeoutMs)
            Fail("a line \"%s...\" in %s within %lu ms", prefix.c_str(), Narrow(log).c_str(), timeoutMs);
        Sleep(50);
    }
}

void PrepareHost()
{
    LaySimEngineImports(LoadSimEngine());
    LayLoadingScreenBuilder();
    LaySession(0x8);
}

HMODULE StartHostWithAddon(const Context &ctx)
{
    PrepareHost();
    HMODULE addon = LoadAddon(ctx);
    // The log line, not the return of LoadAddon, tells that the hooks are in.
    WaitForLine(InWork(ctx, L"MatchState.log"), "sim hooks installed: ", 10000);
    return addon;
}

void HostSimulatePre(World &world)
{
    StartMatch(world);
    Call(SITE_IMPORT_SIMULATE_PRE, world);
}

void HostTicks(World &world, int count)
{
    for (int i = 0; i < count; ++i) {
        // Worlds are told apart by address. After HostSimulatePre with the same World no second
        // start happens; 3 ticks of one World and then 2 of another leave the count at 2.
        if (&world != g_matchWorld)
            StartMatch(world);
        Call(SITE_IMPORT_SIMULATE, world);
        InterlockedIncrement(&g_matchTicks);
    }
}

int32_t HostMatchTicks()
{
    return g_matchTicks;
}

uint32_t HostMatchNumber()
{
    return static_cast<uint32_t>(g_matchNumber);
}

void HostSetGameOver(World &world)
{
    Call(SITE_IMPORT_SET_GAME_OVER, world);
}

void HostEndScript(World &world)
{
    Call(SITE_IMPORT_END_SCRIPT, world);
}

void HostMatchEnd(World &world)
{
    Call(SITE_IMPORT_MATCH_END, world);
}

PublishedState ReadPublished()
{
    const MatchCoreRecord *record = PublishedRecord();
    return PublishedState{record->isLoading(), record->isRunning(), record->tickCount(), record->gameTimeMs()};
}

void ExpectPublished(const char *stage, int32_t loading, int32_t running, int32_t ticks)
{
    PublishedState state = ReadPublished();
    // A tick is worth 100 ms of game time, so 55 ticks must show 5500.
    Expect(state.loading == loading && state.running == running && state.ticks == ticks &&
               state.gameMs == static_cast<uint32_t>(ticks) * 100u,
           "%s: isLoading %d, isRunning %d, tickCount %d, gameTimeMs %u; found %d, %d, %d, %u", stage, loading,
           running, ticks, ticks * 100u, state.loading, state.running, state.ticks, state.gameMs);
}

HudReader::HudReader()
{
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    Expect(thread_ != nullptr, "a HUD reader thread");
}

HudReader::~HudReader()
{
    // Stop clears thread_, so a reader stopped by hand is not joined twice.
    if (thread_)
        Stop();
}

long HudReader::Stop()
{
    InterlockedExchange(&stop_, 1);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    // Read after the join, when the thread can no longer be writing it.
    Expect(problem_[0] == '\0', "the HUD thread's reads to agree: %s", problem_);
    return reads_;
}

DWORD WINAPI HudReader::Run(void *self)
{
    auto *reader = static_cast<HudReader *>(self);
    const MatchCoreRecord *record = PublishedRecord();
    int32_t lastTicks = 0;
    while (!reader->stop_) {
        int32_t ticks = record->tickCount();
        uint32_t gameMs = record->gameTimeMs();
        int32_t ticksAfter = record->tickCount();
        // Fields are read one by one while the simulation writes them, ticks before game time:
        // the game time lies between that of the tick before the first read and the second read
        // (a match start sets it to 0 before the ticks).
        bool sameMatch = ticksAfter >= ticks;
        // With 7 ticks before and 8 after, 600, 700 and 800 pass, while 500 and 900 fail. When the
        // count fell between the two reads, only the multiple of 100 is checked.
        if (gameMs % 100 != 0 || (sameMatch && ((gameMs != 0 && gameMs + 100 < 100ULL * ticks) || gameMs > 100ULL * ticksAfter)))
            snprintf(reader->problem_, sizeof reader->problem_, "gameTimeMs %u between tickCount %d and %d", gameMs,
                     ticks, ticksAfter);
        // A fall to 0 or 1 is taken for a new match; 1 counts because the 0 can go by between two
        // reads.
        if (ticks < lastTicks && ticks > 1)
            snprintf(reader->problem_, sizeof reader->problem_, "tickCount fell from %d to %d within a match",
                     lastTicks, ticks);
        lastTicks = ticks;
        InterlockedIncrement(&reader->reads_);
    }
    return 0;
}

} // namespace sim
