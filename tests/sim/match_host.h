// A running host for match scenarios: SimEngine.dll bound, its imports in place, the
// loading screen builder laid, the add-on loaded and its simulation hooks installed.
#pragma once

#include <string>

#include "sim.h"

namespace sim {

// The World object of a match; only its address matters to the add-on.
struct World {
    uint32_t words[16];
};

// Waits up to timeoutMs for a line of the log that starts with `prefix`; fails otherwise.
void WaitForLine(const std::wstring &log, const std::string &prefix, DWORD timeoutMs);
bool HasLine(const std::wstring &log, const std::string &prefix);

// SimEngine.dll loaded with its five imports in the slots, the builder laid, session flags 8.
void PrepareHost();
// PrepareHost, then the add-on loaded, waiting for its hooks to be installed.
HMODULE StartHostWithAddon(const Context &ctx);

// The host's simulation calls, as the game makes them through its import slots; each checks
// that the call passed through the hooks to SimEngine.dll untouched.
void HostSimulatePre(World &world);
void HostTicks(World &world, int count);
void HostSetGameOver(World &world);
void HostEndScript(World &world);
void HostMatchEnd(World &world);
// The host's own count of the current match's ticks: SimulatePre, or the first tick of a
// World other than the last one, starts a match at 0; each tick adds one. The match number
// goes up at each start.
int32_t HostMatchTicks();
uint32_t HostMatchNumber();

// What the add-on publishes, read as a sibling add-on reads it.
struct PublishedState {
    int32_t loading, running, ticks;
    uint32_t gameMs;
};
PublishedState ReadPublished();
void ExpectPublished(const char *stage, int32_t loading, int32_t running, int32_t ticks);

// A thread that reads the published state all the time, as the HUD thread does, and checks
// that what it reads always makes sense together. Stop() joins it and fails on a bad read.
class HudReader {
public:
    HudReader();
    ~HudReader();
    long Stop();  // returns the number of reads

private:
    static DWORD WINAPI Run(void *self);
    HANDLE thread_;
    volatile long stop_ = 0;
    volatile long reads_ = 0;
    char problem_[256] = {};
};

} // namespace sim
