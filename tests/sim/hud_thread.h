// The game's HUD thread beside its simulation: frames of the HUD (HudFrame) run on a thread
// of their own, either in turn with the simulation's ticks or freely.
#pragma once

#include "hud_buttons.h"
#include "match_host.h"

namespace sim {

class HudThread {
public:
    HudThread();   // the thread starts idle
    ~HudThread();  // stops a free run, then the thread

    // Runs `count` frames on the HUD thread and returns when they are done.
    void Frames(int count);
    // In turn: the calling thread (the simulation) runs a tick of `world`, then the HUD thread
    // runs `framesPerTick` frames, `ticks` times. Frames follow each other within
    // milliseconds, as the add-on expects of a HUD that is playing.
    void PlayTicks(World &world, int ticks, int framesPerTick = 1);
    // Frames one after another, `pauseMs` apart, while the caller does what it likes, until
    // StopFreeRunning, which returns the number of frames run freely.
    void StartFreeRunning(DWORD pauseMs = 10);
    long StopFreeRunning();

    long FramesRun() const { return frames_; }
    DWORD ThreadId() const { return threadId_; }

private:
    static DWORD WINAPI Run(void *self);
    void Await(const char *what);
    HANDLE thread_ = nullptr, wake_ = nullptr, done_ = nullptr;
    DWORD threadId_ = 0;
    volatile long request_ = 0;  // frames to run; -1: run freely; -2: end the thread
    volatile long stopFree_ = 0;
    volatile long frames_ = 0;
    volatile long freeFrames_ = 0;  // frames of the last free run
    DWORD pauseMs_ = 10;
};

// Runs HUD frames freely until `done` holds; the milliseconds it took.
template <typename Done> DWORD FramesUntil(HudThread &hud, Done done, DWORD limitMs)
{
    DWORD start = GetTickCount();
    hud.StartFreeRunning(10);
    while (!done() && GetTickCount() - start < limitMs)
        Sleep(5);
    DWORD took = GetTickCount() - start;
    hud.StopFreeRunning();
    return took;
}

// A settings file is looked at at most once a second; a frame under the emulator may take
// this long on top.
const DWORD kFrameSlackMs = 400;

} // namespace sim
