/*
 * Plays another add-on's part by calling showClock from a short-lived thread with the paths of its
 * settings file and log, and waits for the call to return. The settings file is written separately
 * by WriteOrvaneIni.
 */
#include "older_clock.h"

namespace sim {

namespace {

struct Call {
    ShowClockOperation showClock;
    std::wstring settings, log;
};

DWORD WINAPI CallShowClock(void *argument)
{
    auto *call = static_cast<Call *>(argument);
    call->showClock(call->settings.c_str(), call->log.c_str());
    return 0;
}

} // namespace

std::wstring OrvaneIni(const Context &ctx)
{
    return InWork(ctx, L"Orvane\\Orvane.ini");
}

std::wstring OrvaneLog(const Context &ctx)
{
    return InWork(ctx, L"Orvane\\Orvane.log");
}

void WriteOrvaneIni(const Context &ctx, const std::string &lines)
{
    CreateDirectoryW(InWork(ctx, L"Orvane").c_str(), nullptr);
    WriteEditedFile(OrvaneIni(ctx), "[Orvane]\r\n" + lines);
}

void OlderClockShows(const Context &ctx, ShowClockOperation showClock, const std::wstring &log)
{
    // Fails harmlessly when the folder is already there, so calls can be repeated in any order.
    CreateDirectoryW(InWork(ctx, L"Orvane").c_str(), nullptr);
    Call call{showClock ? showClock : PublishedRecord()->showClock, OrvaneIni(ctx), log.empty() ? OrvaneLog(ctx) : log};
    HANDLE thread = CreateThread(nullptr, 0, CallShowClock, &call, 0, nullptr);
    Expect(thread != nullptr, "the older clock add-on's thread");
    // The thread works on `call` in this stack frame, so it must end before the function returns.
    Expect(WaitForSingleObject(thread, 30000) == WAIT_OBJECT_0, "showClock to return within 30 s");
    CloseHandle(thread);
}

} // namespace sim
