/*
 * Answers match questions from one of two sources. The Own functions read this add-on's state and
 * fill g_ownRecord for siblings to call; the Match accessors test g_adoptedRecord on each call and
 * forward to it when it is set. showClock works the other way round: a sibling calls in, and the
 * service set at start-up runs.
 */
#include "core/match_core.h"

#include "patch/host_profile.h"
#include "patch/memory_probe.h"
#include "startup/addon_paths.h"
#include "startup/published_path.h"
#include "startup/text_log.h"

MatchState g_matchState;

namespace {

// Null means the own state answers. The record is neither copied nor owned, so it must stay valid
// for as long as the accessors are called.
const MatchCoreRecord *g_adoptedRecord;
// What showClock runs once its paths are in place; set by the start-up before the record is
// published.
ClockService g_clockService;
// Replaced by showClock on a sibling's thread while the HUD thread reads the clock settings.
PublishedPath g_clockSettingsPath;

int32_t QUELLIN_CDECL OwnIsLoading()
{
    return StateIsLoading(g_matchState);
}

int32_t QUELLIN_CDECL OwnIsOnline()
{
    // Reads the host's session afresh instead of g_matchState, so the answer does not depend on a
    // match having started.
    return SessionFlagsOnline(ReadSessionFlags());
}

int32_t QUELLIN_CDECL OwnIsRunning()
{
    return StateIsRunning(g_matchState);
}

uint32_t QUELLIN_CDECL OwnGameTimeMs()
{
    return LoadField(g_matchState.gameMs);
}

int32_t QUELLIN_CDECL OwnTickCount()
{
    return LoadField(g_matchState.ticks);
}

float QUELLIN_CDECL OwnMsPerTick()
{
    return kMsPerTick;
}

// The operation stays callable because IsUsableRecord turns down a record with any entry that is
// not executable. A request is logged, not drawn.
void QUELLIN_CDECL OwnDrawThroughDirect3D(void *request)
{
    if (request)
        MatchLogWrite("an older add-on of ours wants to draw through Direct3D: not any more, update it in the launcher");
}

void QUELLIN_CDECL OwnShowClock(const wchar_t *settingsPath, const wchar_t *logPath)
{
    // A caller's bad pointer keeps the path it would have replaced.
    if (IsReadableWideString(settingsPath, kPathChars))
        SetClockSettingsPath(settingsPath);
    if (IsReadableWideString(logPath, kPathChars))
        SetMatchLogPath(logPath);
    // Runs after both paths are set, because the service reads the settings path and writes to the
    // log.
    if (g_clockService)
        g_clockService();
}

} // namespace

// The order must match MatchCoreRecord's fields: siblings call through fixed offsets, and several
// entries share a signature, so the compiler would accept a swap.
const MatchCoreRecord g_ownRecord = {
    kMatchCoreVersion, OwnIsLoading,  OwnIsOnline,           OwnIsRunning, OwnGameTimeMs,
    OwnTickCount,      OwnMsPerTick, OwnDrawThroughDirect3D, OwnShowClock,
};

void SetClockService(ClockService service)
{
    g_clockService = service;
}

void AdoptMatchCore(const MatchCoreRecord *record)
{
    g_adoptedRecord = record;
}

void SetClockSettingsPath(const wchar_t *path)
{
    PublishPath(g_clockSettingsPath, path);
}

const wchar_t *ClockSettingsPath()
{
    return CurrentPath(g_clockSettingsPath);
}

void CopyClockSettingsPath(wchar_t *out)
{
    CopyPublishedPath(g_clockSettingsPath, out);
}

uint32_t ReadSessionFlags()
{
    const void *holder = reinterpret_cast<const void *>(HostAddress(HOST_SESSION_POINTER));
    if (!IsReadable(holder, 4))
        return 0;
    // Two hops, each probed before it is read: the host's pointer variable, then the flags word 4
    // bytes into the session it names. A null session counts as no flags, which reads as offline.
    const uint8_t *session = *static_cast<uint8_t *const *>(holder);
    if (!session || !IsReadable(session + 4, 4))
        return 0;
    return *reinterpret_cast<const uint32_t *>(session + 4);
}

int32_t MatchIsRunning()
{
    return g_adoptedRecord ? g_adoptedRecord->isRunning() : OwnIsRunning();
}

int32_t MatchIsOnline()
{
    return g_adoptedRecord ? g_adoptedRecord->isOnline() : OwnIsOnline();
}

uint32_t MatchGameTimeMs()
{
    return g_adoptedRecord ? g_adoptedRecord->gameTimeMs() : OwnGameTimeMs();
}

int32_t MatchTickCount()
{
    return g_adoptedRecord ? g_adoptedRecord->tickCount() : OwnTickCount();
}

float MatchMsPerTick()
{
    return g_adoptedRecord ? g_adoptedRecord->msPerTick() : OwnMsPerTick();
}
