// The simulation as the host may report it: SimulatePre, ticks, match end, game over, end of
// scripts and loading screens in any order, on any World, with wall times that jump, stand or
// wrap, and any session flags; every line formatted as the match log would.
#include <cstdio>

#include "core/match_tracker.h"
#include "fuzz_input.h"

namespace {

FuzzInput *g_in;
uint32_t g_wallMs;

uint32_t WallMs()
{
    g_wallMs += g_in->Byte() < 0xF0 ? g_in->Byte() * 40u : g_in->Word();
    return g_wallMs;
}

uint32_t SessionFlags()
{
    return g_in->Word();
}

void Log(const char *format, va_list args)
{
    char line[512];
    int length = std::vsnprintf(line, sizeof line, format, args);
    FUZZ_CHECK(length > 0 && static_cast<size_t>(length) < sizeof line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    g_in = &in;
    g_wallMs = in.Word();
    const MatchTrackerEnv env{WallMs, SessionFlags, Log};
    MatchState state{};
    void *worlds[3] = {reinterpret_cast<void *>(0x1000), reinterpret_cast<void *>(0x2000), nullptr};
    while (in.left()) {
        uint8_t event = in.Byte();
        void *world = worlds[(event >> 4) % 3];
        switch (event % 8) {
        case 0: TrackSimulatePre(state, world, env); break;
        case 1: TrackMatchEnd(state, env); break;
        case 2: TrackSetGameOver(state, env); break;
        case 3: TrackEndScript(state, env); break;
        case 4: TrackLoadingScreen(state, env); break;
        case 5: ReportTickRate(state, "fuzz", env); break;
        default:  // ticks, the most frequent event, several at once
            for (int i = 0, count = 1 + (event >> 6) * 60; i < count; ++i)
                TrackTick(state, world, env);
        }
        FUZZ_CHECK(state.inMatch == 0 || state.inMatch == 1);
        FUZZ_CHECK(state.ended == 0 || state.ended == 1);
        FUZZ_CHECK(state.ticks >= 0 && state.gameMs == static_cast<uint32_t>(state.ticks) * 100u);
        FUZZ_CHECK(!(StateIsLoading(state) && StateIsRunning(state)));
    }
    return 0;
}
