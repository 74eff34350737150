/*
 * Settles which add-on in the process keeps the match state. A mutex and an environment variable,
 * both named after the process id, let siblings find each other: the first stores its record's
 * address, and a later one reads the address, checks the record and adopts it. Only the publishing
 * side starts MatchHookThread, so an adopter adds no simulation hooks.
 */
#include "core/match_core.h"

#include <windows.h>

#include "core/record_address.h"
#include "core/simulation_hooks.h"
#include "patch/memory_probe.h"
#include "startup/addon_paths.h"
#include "startup/format_bounded.h"
#include "startup/text_log.h"

namespace {

// A value that names no usable record (stale, stray or mistyped) must not be called.
bool IsUsableRecord(const MatchCoreRecord *record)
{
    // Readability comes first because the version test already touches the record. A higher
    // version passes too, so later versions must keep these fields in place.
    if (!IsReadable(record, sizeof *record) || record->version < kMatchCoreVersion)
        return false;
    const void *operations[kMatchCoreOperations] = {
        reinterpret_cast<const void *>(record->isLoading),  reinterpret_cast<const void *>(record->isOnline),
        reinterpret_cast<const void *>(record->isRunning),  reinterpret_cast<const void *>(record->gameTimeMs),
        reinterpret_cast<const void *>(record->tickCount),  reinterpret_cast<const void *>(record->msPerTick),
        reinterpret_cast<const void *>(record->drawThroughDirect3D),
        reinterpret_cast<const void *>(record->showClock),
    };
    for (const void *operation : operations) {
        if (!IsCommittedExecutable(operation))
            return false;
    }
    return true;
}

} // namespace

void MatchCoreStart(const wchar_t *directory, const wchar_t *settingsPath, const char *clientName)
{
    wchar_t logPath[kPathChars];
    JoinPath(logPath, directory, L"MatchState.log");
    // Both paths are set before the record is published, since a sibling may call showClock from
    // then on and the lines below already log.
    SetMatchLogPath(logPath);
    SetClockSettingsPath(settingsPath);

    unsigned long pid = GetCurrentProcessId();
    char mutexName[64];
    char variableName[64];
    FormatBounded(mutexName, sizeof mutexName, "Local\\brenvik_ovcore_%lu", pid);
    FormatBounded(variableName, sizeof variableName, "DOW2_OVCORE_%lu", pid);

    // Created unowned and taken by the wait, the mutex makes looking up and publishing one step;
    // otherwise two add-ons starting together could both find no record and both hook the game.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, mutexName);
    if (mutex)
        WaitForSingleObject(mutex, 5000);

    char value[24];
    DWORD length = GetEnvironmentVariableA(variableName, value, sizeof value);
    // The length is 0 when the variable is missing and at least the buffer size when the value
    // does not fit; either way the own record is published.
    if (length > 0 && length < sizeof value) {
        auto *record = reinterpret_cast<const MatchCoreRecord *>(RecordAddressFromText(value));
        if (IsUsableRecord(record)) {
            AdoptMatchCore(record);
            if (mutex) {
                ReleaseMutex(mutex);
                CloseHandle(mutex);
            }
            MatchLogWrite("match state from the match core of another add-on (core v%d, no second set of game hooks)",
                          static_cast<int>(record->version));
            return;
        }
        MatchLogWrite("%s holds \"%s\", which names no readable match core record: publishing our own", variableName,
                      value);
    }

    char address[16];
    // g_ownRecord has static storage, so the published address holds for as long as this module
    // stays loaded.
    FormatBounded(address, sizeof address, "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&g_ownRecord)));
    SetEnvironmentVariableA(variableName, address);
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    MatchLogWrite("match core v2: match state for %s (no clock, no Direct3D)", clientName);
    // The hooks go in on their own thread because it may sleep while waiting for the game. Closing
    // the handle does not stop it.
    HANDLE thread = CreateThread(nullptr, 0, MatchHookThread, nullptr, 0, nullptr);
    if (thread)
        CloseHandle(thread);
}
