// Benchmark figures of the match clock on a steady simulated HUD (scripts/benchmark.sh): movie
// commands per frame and per second of game time, file attribute queries per second of
// frames at 60 frames per second, heap allocations on the frame path. It prints; the only
// checks are that the clock showed and the HUD played.
#include "clock_host.h"
#include "import_counters.h"
#include "match_host.h"

using namespace sim;

SCENARIO(benchmark_clock)
{
    HMODULE addon = StartClockHost(ctx, ClockHostOptions{"Place=top\r\n"});
    CountAllocationsOf(addon);
    static World world;
    HostSimulatePre(world);
    HudThread hud;
    hud.PlayTicks(world, 20);
    HudMovie *movie = FormMovie(kVictoryPanel);
    Expect(ClockIn(kVictoryPanel).visible, "the clock shown at the top");

    constexpr int kFrames = 300;
    size_t before = MovieCallCount(movie);
    hud.Frames(kFrames);
    Note("time text unchanged, %d frames: %.4f movie commands per clock frame (goal 0; the existence check "
         "every 3 s is the only one)",
         kFrames, static_cast<double>(MovieCallCount(movie) - before) / kFrames);

    constexpr int kSeconds = 60;
    ResetAllocationCount();
    before = MovieCallCount(movie);
    hud.PlayTicks(world, kSeconds * 10, 2);
    std::vector<MovieCall> calls = MovieCalls(movie);
    size_t markups = 0;
    for (size_t i = before; i < calls.size(); ++i)
        markups += calls[i].name == "_root.ov_clock.htmlText" || calls[i].name == "_root.ov_clock_sh.htmlText";
    Note("a minute of game time, 2 frames per tick: %.2f movie commands per second of game time, %.2f of them "
         "markups (goal: the two markups)",
         static_cast<double>(calls.size() - before) / kSeconds, static_cast<double>(markups) / kSeconds);
    Note("heap allocations by the add-on during that minute (%ld frames of the clock's three hosts): %ld (goal 0)",
         2L * kSeconds * 10, AllocationsCounted());

    ResetFileAttributeQueryCount();
    long framesBefore = hud.FramesRun();
    DWORD start = GetTickCount();
    hud.StartFreeRunning(16);
    Sleep(5000);
    hud.StopFreeRunning();
    double seconds = (GetTickCount() - start) / 1000.0;
    double frames = static_cast<double>(hud.FramesRun() - framesBefore);
    Note("frames paced at 60 per second for %.1f s (%.0f frames per second ran): %.2f file attribute queries of "
         "Orvane.ini per second (goal at most 1; %.2f of all files, Quellin.ini's among them)",
         seconds, frames / seconds, OrvaneIniQueriesCounted() / seconds, FileAttributeQueriesCounted() / seconds);
    Expect(ClockIn(kVictoryPanel).visible && frames > 0, "the clock shown while the HUD played");
}
