/*
 * Connects the game's simulation to the match tracker. MatchHookThread waits until the Simulate
 * import can be hooked, then places the remaining hooks and logs how each went. From then on the
 * hook entries call the handlers here, which pass the event on with g_matchState and kEnv. The
 * installers fill the g_ variables, through which the entries continue into what was there before.
 */
#include "core/simulation_hooks.h"

#include <windows.h>

#include <cstdarg>

#include "core/match_core.h"
#include "core/match_tracker.h"
#include "patch/feature_lines.h"
#include "patch/host_profile.h"
#include "patch/patch_mechanisms.h"
#include "startup/format_bounded.h"
#include "startup/text_log.h"

extern "C" {
uint32_t g_simulatePrevious;
uint32_t g_simulatePrePrevious;
uint32_t g_matchEndPrevious;
uint32_t g_setGameOverPrevious;
uint32_t g_endScriptPrevious;
uint32_t g_loadingScreenTrampoline;
}

namespace {

// With one try per kRetryMs, the thread gives up after about two minutes.
constexpr int kSimulateTries = 120;
constexpr DWORD kRetryMs = 1000;
constexpr size_t kLoadingScreenTrampolineSize = 16;

uint32_t WallMs()
{
    // This count wraps after about 49.7 days, so the tracker may only compare its values by
    // unsigned difference.
    return GetTickCount();
}

void LogToMatchLog(const char *format, va_list args)
{
    // Formatted here because the log takes no va_list; longer text is cut to the buffer. Passing
    // it on through "%s" keeps percent signs in the result from being read as a format.
    char line[512];
    FormatBoundedV(line, sizeof line, format, args);
    MatchLogWrite("%s", line);
}

// The session flags come from the host directly, so the start line shows them even before any
// state is kept.
const MatchTrackerEnv kEnv = {WallMs, ReadSessionFlags, LogToMatchLog};

int Hook(HostRow row, void (*hook)(), uint32_t *previous)
{
    return InstallImportHook(HostAddress(row), reinterpret_cast<const void *>(hook), previous);
}

} // namespace

extern "C" void HandleSimulate(void *world)
{
    TrackTick(g_matchState, world, kEnv);
}

extern "C" void HandleSimulatePre(void *world)
{
    TrackSimulatePre(g_matchState, world, kEnv);
}

extern "C" void HandleMatchEnd()
{
    TrackMatchEnd(g_matchState, kEnv);
}

extern "C" void HandleSetGameOver()
{
    TrackSetGameOver(g_matchState, kEnv);
}

extern "C" void HandleEndScript()
{
    TrackEndScript(g_matchState, kEnv);
}

extern "C" void OnLoadingScreen()
{
    TrackLoadingScreen(g_matchState, kEnv);
}

unsigned long __stdcall MatchHookThread(void *)
{
    // The game binds SimEngine.dll some time after the add-on is loaded.
    char line[kFeatureLineChars];
    int tries = 0;
    // Simulate drives the tick count, without which no match ever counts as running, so no other
    // hook is placed until this one holds.
    while (Hook(SITE_IMPORT_SIMULATE, OnSimulate, &g_simulatePrevious) != 1) {
        Sleep(kRetryMs);
        if (++tries == kSimulateTries) {
            SimulateImportMissingLine(line, sizeof line);
            MatchLogWrite("%s", line);
            return 0;
        }
    }
    // These are tried once each. A failure is only reported, and the others still go in: without
    // SimulatePre, for example, the first tick of a new World starts the match.
    int matchStart = Hook(SITE_IMPORT_SIMULATE_PRE, OnSimulatePre, &g_simulatePrePrevious);
    int matchEnd = Hook(SITE_IMPORT_MATCH_END, OnMatchEnd, &g_matchEndPrevious);
    int gameOver = Hook(SITE_IMPORT_SET_GAME_OVER, OnSetGameOver, &g_setGameOverPrevious);
    int endScript = Hook(SITE_IMPORT_END_SCRIPT, OnEndScript, &g_endScriptPrevious);
    MatchEndHooksLine(line, sizeof line, gameOver, endScript);
    MatchLogWrite("%s", line);

    const HostProfileRow &loading = HostProfileEntry(SITE_LOADING_SCREEN_BUILDER);
    // This one patches code in place rather than an import, so it needs the row's bytes and
    // length, and a trampoline through which the stub can continue.
    int patched = InstallInlinePatch(loading.address, loading.bytes, loading.length,
                                     reinterpret_cast<const void *>(LoadingScreenStub), kLoadingScreenTrampolineSize,
                                     &g_loadingScreenTrampoline);
    // The line is written only when the call reports that there is one.
    if (PlacedFeatureLine(line, sizeof line, FEATURE_LOADING_SCREEN, patched))
        MatchLogWrite("%s", line);
    SimHooksInstalledLine(line, sizeof line, matchStart, matchEnd);
    MatchLogWrite("%s", line);
    return 0;
}
