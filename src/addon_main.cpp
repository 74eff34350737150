// The library's entry, above every feature it starts: everything the add-on does starts at
// process attach.
#include <windows.h>

#include "clock/show_clock.h"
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
    // Without a directory there is no settings file and no log: defaults, and nothing written.
    const wchar_t *directory = TakeLibraryDirectory(g_directory, length) ? g_directory : nullptr;
    JoinPath(g_settingsPath, directory, L"Quellin.ini");

    char mutexName[64];
    FormatBounded(mutexName, sizeof mutexName, "Local\\brenvik_Quellin_%lu", GetCurrentProcessId());
    // Never closed: the name marks the add-on as started for the rest of the process.
    HANDLE once = CreateMutexA(nullptr, FALSE, mutexName);
    if (once && GetLastError() == ERROR_ALREADY_EXISTS)
        return TRUE;

    // From here on the published record, the hook thread, hooks and patches point into this
    // library: a launcher's FreeLibrary must not take it from under them.
    HMODULE self;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&g_directory), &self);

    SetClockService(ShowClock);
    MatchCoreStart(directory, g_settingsPath, "the cooldown numbers");
    RechargeStart(directory, g_settingsPath);
    return TRUE;
}
