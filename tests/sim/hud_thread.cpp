// The HUD thread and its two ways of running beside the simulation.
#include "hud_thread.h"

namespace sim {

namespace {

// Commands are negative so that no frame count can be taken for one; 0 is left to mean idle.
const long kFreely = -1;
const long kEnd = -2;
// Enough for any frame under the emulator; past it the add-on is taken to hang.
const DWORD kFramesTimeoutMs = 60000;

} // namespace

HudThread::HudThread()
{
    // Both events reset themselves: each SetEvent lets one wait through, so a request is run once
    // and its end is awaited once.
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, &threadId_);
    Expect(wake_ && done_ && thread_, "a HUD thread (%lu)", GetLastError());
}

HudThread::~HudThread()
{
    // A free run ends first, because on leaving it the thread writes 0 to request_ and would wipe
    // out kEnd.
    if (request_ == kFreely)
        StopFreeRunning();
    request_ = kEnd;
    SetEvent(wake_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(wake_);
    CloseHandle(done_);
}

void HudThread::Await(const char *what)
{
    if (WaitForSingleObject(done_, kFramesTimeoutMs) != WAIT_OBJECT_0)
        Fail("the HUD thread to finish %s within %lu ms", what, kFramesTimeoutMs);
}

void HudThread::Frames(int count)
{
    Expect(request_ == 0, "the HUD thread idle when frames are asked for");
    // Set before the wake, since the thread reads the request once, right after it.
    request_ = count;
    SetEvent(wake_);
    Await("its frames");
}

void HudThread::PlayTicks(World &world, int ticks, int framesPerTick)
{
    for (int tick = 0; tick < ticks; ++tick) {
        HostTicks(world, 1);
        Frames(framesPerTick);
    }
}

void HudThread::StartFreeRunning(DWORD pauseMs)
{
    Expect(request_ == 0, "the HUD thread idle before it runs freely");
    pauseMs_ = pauseMs;
    // A flag left from the last free run would end this one before its first frame.
    stopFree_ = 0;
    request_ = kFreely;
    SetEvent(wake_);
}

long HudThread::StopFreeRunning()
{
    Expect(request_ == kFreely, "the HUD thread running freely before it is stopped");
    // The flag is looked at between frames, so the current frame and its pause still finish; after
    // Await freeFrames_ is final.
    InterlockedExchange(&stopFree_, 1);
    Await("its free run");
    return freeFrames_;
}

DWORD WINAPI HudThread::Run(void *self)
{
    auto *hud = static_cast<HudThread *>(self);
    for (;;) {
        WaitForSingleObject(hud->wake_, INFINITE);
        long request = hud->request_;
        if (request == kEnd)
            return 0;
        if (request == kFreely) {
            long counted = 0;
            while (!hud->stopFree_) {
                HudFrame();
                InterlockedIncrement(&hud->frames_);
                ++counted;
                Sleep(hud->pauseMs_);
            }
            hud->freeFrames_ = counted;
        } else {
            for (long i = 0; i < request; ++i) {
                HudFrame();
                InterlockedIncrement(&hud->frames_);
            }
        }
        // Idle again before done_ is set, so a caller released from Await can ask for more at
        // once.
        hud->request_ = 0;
        SetEvent(hud->done_);
    }
}

} // namespace sim
