// The library's entry: everything the add-on does starts at process attach.
#include <windows.h>

#include "core/match_core.h"
#include "recharge/recharge_start.h"
#include "startup/addon_paths.h"
#include "startup/format_bounded.h"

namespace {

wchar_t g_directory[kPathChars];
wchar_t g_settingsPath[kPathChars];

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    DisableThreadLibraryCalls(instance);

    DWORD length = GetModuleFileNameW(instance, g_directory, kPathChars);
    g_directory[length < kPathChars ? length : kPathChars - 1] = L'\0';
    CutToDirectory(g_directory);
    JoinPath(g_settingsPath, g_directory, L"Quellin.ini");

    char mutexName[64];
    FormatBounded(mutexName, sizeof mutexName, "Local\\brenvik_Quellin_%lu", GetCurrentProcessId());
    // Never closed: the name marks the add-on as started for the rest of the process.
    HANDLE once = CreateMutexA(nullptr, FALSE, mutexName);
    if (once && GetLastError() == ERROR_ALREADY_EXISTS)
        return TRUE;

    MatchCoreStart(g_directory, g_settingsPath, "the cooldown numbers");
    RechargeStart(g_directory, g_settingsPath);
    return TRUE;
}
