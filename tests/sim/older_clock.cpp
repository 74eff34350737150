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

FILETIME LastWriteTime(const std::wstring &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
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
    std::wstring path = OrvaneIni(ctx);
    FILETIME before = LastWriteTime(path);
    WriteFileBytes(path, "[Orvane]\r\n" + lines);
    FILETIME after = LastWriteTime(path);
    if (CompareFileTime(&before, &after) == 0) {
        ULARGE_INTEGER later{{after.dwLowDateTime, after.dwHighDateTime}};
        later.QuadPart += 10000000;  // a second
        after = FILETIME{later.LowPart, later.HighPart};
        HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        Expect(file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &after),
               "a new last-write time on Orvane.ini");
        CloseHandle(file);
    }
}

void OlderClockShows(const Context &ctx, ShowClockOperation showClock, const std::wstring &log)
{
    CreateDirectoryW(InWork(ctx, L"Orvane").c_str(), nullptr);
    Call call{showClock ? showClock : PublishedRecord()->showClock, OrvaneIni(ctx), log.empty() ? OrvaneLog(ctx) : log};
    HANDLE thread = CreateThread(nullptr, 0, CallShowClock, &call, 0, nullptr);
    Expect(thread != nullptr, "the older clock add-on's thread");
    Expect(WaitForSingleObject(thread, 30000) == WAIT_OBJECT_0, "showClock to return within 30 s");
    CloseHandle(thread);
}

} // namespace sim
