// The match core following matches through its simulation hooks.
#include <cstdio>
#include <cstdlib>

#include "expected_lines.h"
#include "match_host.h"
#include "siblings.h"

using namespace sim;

namespace {


// The add-on's formatter writes a pointer as eight lower-case hexadecimal digits.
void ExpectStartLine(const std::string &line, const char *label, const void *world, const void *previous,
                     uint32_t flags)
{
    std::string expected = Format("match start (%s): World %08x, previous %08x, session flags %X", label,
                                  reinterpret_cast<uintptr_t>(world), reinterpret_cast<uintptr_t>(previous), flags);
    Expect(line == expected, "\"%s\", found \"%s\"", expected.c_str(), line.c_str());
}

std::vector<std::string> LinesFrom(const Context &ctx, size_t first)
{
    std::vector<std::string> lines = LogMessages(InWork(ctx, L"MatchState.log"));
    return std::vector<std::string>(lines.begin() + static_cast<long>(first), lines.end());
}

bool StartsWith(const std::string &text, const std::string &prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

// A whole match as the game plays it, with the HUD thread reading all along.
SCENARIO(match_whole)
{
    StartHostWithAddon(ctx);
    ExpectLog(InWork(ctx, L"MatchState.log"), {kCoreLine, kHooksAll, kInstalledAll});
    ExpectPublished("before any match", 0, 0, 0);

    static World world;
    HudReader hud;
    HostSimulatePre(world);
    ExpectPublished("loading", 1, 0, 0);
    HostTicks(world, 1);
    ExpectPublished("after the first tick", 0, 1, 1);
    HostTicks(world, 1233);
    ExpectPublished("running", 0, 1, 1234);
    HostSetGameOver(world);
    ExpectPublished("over", 0, 0, 1234);
    HostTicks(world, 20);
    ExpectPublished("ticks after game over", 0, 0, 1254);
    HostEndScript(world);
    RunLoadingScreenBuilder();
    HostMatchEnd(world);
    ExpectPublished("after the match end", 0, 0, 1254);
    Note("the HUD thread read the match state %ld times", hud.Stop());

    std::vector<std::string> lines = LinesFrom(ctx, 3);
    Expect(lines.size() == 6, "6 lines of the match, found %zu", lines.size());
    ExpectStartLine(lines[0], "SimulatePre", &world, nullptr, 0x8);
    Expect(StartsWith(lines[1], "tick rate (every 480 ticks): 48000 ms of game time in 480 ticks = 100.0 ms per tick; "),
           "the tick rate at 480 ticks, found \"%s\"", lines[1].c_str());
    Expect(StartsWith(lines[2], "tick rate (every 480 ticks): 96000 ms of game time in 960 ticks = 100.0 ms per tick; "),
           "the tick rate at 960 ticks, found \"%s\"", lines[2].c_str());
    Expect(lines[3] == "game over (SetGameOver): 2:03 of game time, clock off", "the game over line, found \"%s\"",
           lines[3].c_str());
    Expect(StartsWith(lines[4], "tick rate (game over): 123400 ms of game time in 1234 ticks = 100.0 ms per tick; "),
           "the tick rate at game over, found \"%s\"", lines[4].c_str());
    Expect(lines[5] == "match end: 2:05 of game time, 1254 ticks", "the match end line, found \"%s\"",
           lines[5].c_str());

    // Every host call reached SimEngine.dll once.
    Expect(SimEngineCallCount(ImportedFunction(SITE_IMPORT_SIMULATE)) == 1254, "1254 ticks in SimEngine.dll");
    Expect(SimEngineCallCount(ImportedFunction(SITE_IMPORT_SIMULATE_PRE)) == 1, "one SimulatePre in SimEngine.dll");
}

// The loading screen after a match ends it for the clock; a match with no SimulatePre
// starts at its first tick.
SCENARIO(match_loading_screen)
{
    StartHostWithAddon(ctx);
    size_t before = LogMessages(InWork(ctx, L"MatchState.log")).size();
    static World world;
    HostTicks(world, 1);
    ExpectPublished("after the first tick of a new World", 0, 1, 1);
    HostTicks(world, 599);
    RunLoadingScreenBuilder();
    ExpectPublished("after the loading screen", 0, 0, 600);
    RunLoadingScreenBuilder(nullptr, true);  // the host's flags kept with the direction flag set too
    HostSetGameOver(world);

    std::vector<std::string> lines = LinesFrom(ctx, before);
    Expect(lines.size() == 3, "3 lines, found %zu", lines.size());
    ExpectStartLine(lines[0], "first tick of a new World", &world, nullptr, 0x8);
    Expect(StartsWith(lines[1], "tick rate (every 480 ticks): "), "the tick rate line, found \"%s\"", lines[1].c_str());
    Expect(lines[2] == "loading screen out of the match: 1:00 of game time, clock off",
           "the loading screen line once, found \"%s\"", lines[2].c_str());

    // A second World starts a new match at its first tick.
    static World next;
    HostTicks(next, 1);
    ExpectPublished("the first tick of the next World", 0, 1, 1);
    lines = LinesFrom(ctx, before);
    Expect(lines.size() == 4, "a start line for the next World");
    ExpectStartLine(lines[3], "first tick of a new World", &next, &world, 0x8);
}

// The game binds SimEngine.dll some seconds after the add-on is loaded.
SCENARIO(match_late_engine)
{
    LayLoadingScreenBuilder();
    LoadAddon(ctx);
    Sleep(2500);
    std::wstring log = InWork(ctx, L"MatchState.log");
    Expect(!HasLine(log, "sim hooks installed"), "no hooks while SimEngine.dll is not loaded");
    LaySimEngineImports(LoadSimEngine());
    WaitForLine(log, "sim hooks installed: ", 5000);
    ExpectLog(log, {kCoreLine, kHooksAll, kInstalledAll});
    static World world;
    HostSimulatePre(world);
    HostTicks(world, 3);
    ExpectPublished("after three ticks", 0, 1, 3);
}

// SimEngine.dll never loaded: the hook thread gives up after 120 tries, a second apart.
SCENARIO(match_engine_never)
{
    LayLoadingScreenBuilder();
    DWORD start = GetTickCount();
    LoadAddon(ctx);
    std::wstring log = InWork(ctx, L"MatchState.log");
    WaitForLine(log, "World::Simulate import not found", 180000);
    DWORD took = GetTickCount() - start;
    Expect(took >= 118000, "about 120 s of tries, took %lu ms", took);
    ExpectLog(log, {kCoreLine, "World::Simulate import not found at 00F885E4 - not DOW2.exe 3.19? The clock stays off"});
}

// A slot that a sibling add-on redirected first is chained: both hooks run on every call,
// the add-on's (installed last) first.
SCENARIO(match_chained)
{
    PrepareHost();
    SiblingHook *sibling = MakeSiblingHook();
    Expect(SiblingInstallImportHook(Address(SITE_IMPORT_SIMULATE), sibling), "the sibling's hook in place");
    HMODULE addon = LoadAddon(ctx);
    WaitForLine(InWork(ctx, L"MatchState.log"), "sim hooks installed: ", 10000);
    ExpectLog(InWork(ctx, L"MatchState.log"), {kCoreLine, kHooksAll, kInstalledAll});
    auto tickCount = AddonFunction<int32_t (*)()>(ctx, addon, "MatchTickCount()");

    static World world;
    for (int tick = 1; tick <= 50; ++tick) {
        HostTicks(world, 1);
        Expect(SiblingCalls(sibling) == tick, "the sibling's hook called on tick %d", tick);
        Expect(tickCount() == tick, "the add-on's hook counted tick %d", tick);
    }
    Expect(SimEngineCallCount(ImportedFunction(SITE_IMPORT_SIMULATE)) == 50, "50 ticks reached SimEngine.dll");
    // The add-on's hook runs first: by the time the sibling's runs, the tick is counted.
    uint32_t slot = ReadWord(Address(SITE_IMPORT_SIMULATE));
    Expect(slot != sibling->entry, "the slot leads to the add-on first");
}

// Slots the add-on must refuse: a value pointing to memory without execute rights, and a
// sibling's hook in an executable whose name is not the game's ("Dow2.exe" does not pass:
// the test is case-sensitive). A refused slot loses only its event.
SCENARIO(match_refused)
{
    PrepareHost();
    bool byName = ctx.variant == "name";
    uint32_t slot = Address(SITE_IMPORT_MATCH_END);
    if (byName) {
        SiblingHook *sibling = MakeSiblingHook();
        Expect(SiblingInstallImportHook(slot, sibling), "the sibling's hook in place");
        SiblingHook *other = MakeSiblingHook();
        Expect(SiblingInstallImportHook(Address(SITE_IMPORT_SET_GAME_OVER), other), "a second sibling hook");
    } else {
        auto *data = static_cast<uint8_t *>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        LayWord(slot, reinterpret_cast<uint32_t>(data));
    }
    uint32_t before = ReadWord(slot);
    LoadAddon(ctx);
    WaitForLine(InWork(ctx, L"MatchState.log"), "sim hooks installed: ", 10000);
    Expect(ReadWord(slot) == before, "the refused slot unchanged");
    if (byName) {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        Note("executable: %s", path);
        ExpectLog(InWork(ctx, L"MatchState.log"),
                  {kCoreLine, "match end hooks: game over NO, end of scripts yes",
                   "sim hooks installed: tick yes, match start yes, match end NO - the clock will stay on the "
                   "post-game screen"});
    } else {
        ExpectLog(InWork(ctx, L"MatchState.log"),
                  {kCoreLine, kHooksAll,
                   "sim hooks installed: tick yes, match start yes, match end NO - the clock will stay on the "
                   "post-game screen"});
    }
}

// A sibling add-on chaining hooks into a slot over and over while the add-on installs its
// own: under the family's mutex no hook is ever lost.
SCENARIO(match_race)
{
    constexpr int kSiblingHooks = 120;
    static SiblingHook *hooks[kSiblingHooks];
    for (SiblingHook *&hook : hooks)
        hook = MakeSiblingHook();
    struct Racer {
        static DWORD WINAPI Run(void *)
        {
            for (SiblingHook *hook : hooks) {
                SiblingInstallImportHook(Address(SITE_IMPORT_END_SCRIPT), hook);
                Sleep(8);
            }
            return 0;
        }
    };
    LayLoadingScreenBuilder();
    LaySession(0x8);
    LoadAddon(ctx);
    // The add-on's thread tries once a second; each case starts the race at another phase.
    Sleep(100 + 173 * (atoi(ctx.variant.c_str()) % 5));
    LaySimEngineImports(LoadSimEngine());
    HANDLE racer = CreateThread(nullptr, 0, Racer::Run, nullptr, 0, nullptr);
    WaitForSingleObject(racer, INFINITE);
    WaitForLine(InWork(ctx, L"MatchState.log"), "sim hooks installed: ", 10000);
    ExpectLog(InWork(ctx, L"MatchState.log"), {kCoreLine, kHooksAll, kInstalledAll});

    // Where the add-on's hook ended up in the chain of 121 hooks.
    HMODULE addon = GetModuleHandleW((ctx.workDir + L"Quellin.dll").c_str());
    uint32_t addonHook = reinterpret_cast<uint32_t>(AddonSymbol(ctx, addon, "OnEndScript"));
    int position = 0;
    for (uint32_t at = ReadWord(Address(SITE_IMPORT_END_SCRIPT)); at != addonHook; ++position) {
        int found = -1;
        for (SiblingHook *hook : hooks)
            if (hook->entry == at)
                found = hook->index;
        Expect(found >= 0, "the chain to lead through sibling hooks to the add-on's");
        at = hooks[found - hooks[0]->index]->previous;
    }
    Note("the add-on's hook is number %d of %d from the slot", position + 1, kSiblingHooks + 1);

    static World world;
    HostTicks(world, 5);
    size_t before = LogMessages(InWork(ctx, L"MatchState.log")).size();
    HostEndScript(world);
    for (SiblingHook *hook : hooks)
        Expect(SiblingCalls(hook) == 1, "sibling hook %d called once", hook->index);
    Expect(SimEngineCallCount(ImportedFunction(SITE_IMPORT_END_SCRIPT)) == 1, "EndScript reached SimEngine.dll");
    std::vector<std::string> lines = LinesFrom(ctx, before);
    Expect(lines.size() == 2 && StartsWith(lines[0], "match scripts end (EndScript): 0:00 of game time"),
           "the add-on's EndScript hook ran");
}
