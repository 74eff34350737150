// Start-up and the match core record: publication, adoption, the once-per-process guard.
#include <cmath>
#include <cstring>

#include "expected_lines.h"
#include "sim.h"

using namespace sim;

namespace {

// These hosts hold no button code, so the recharge numbers turn themselves off.
const char kNoSetProgress[] = "DOW2.exe differs at 00688620: no cooldown numbers";
// Expected once for each showClock call that gets as far as the clock log, so a scenario that
// calls it three times lists this line three times.
const char kShowClockLine[] = "the clock of an older Orvane.dll, shown by the match core of another add-on";
// Goes to whichever log is current: MatchState.log after a plain load, the clock log once
// showClock has named one.
const char kDirect3DLine[] =
    "an older add-on of ours wants to draw through Direct3D: not any more, update it in the launcher";

// The version in the line is the one the adopted record carries, so the same helper serves each
// version variant of core_adopt.
std::string AdoptionLine(int version)
{
    // The text is about 90 characters with the number filled in, well within the 160, so snprintf
    // does not cut it.
    char line[160];
    snprintf(line, sizeof line,
             "match state from the match core of another add-on (core v%d, no second set of game hooks)", version);
    return line;
}

// Checks the answers that do not depend on the session. isOnline is left to the callers, since it
// follows the session flags even when no match has begun.
void ExpectNoMatchAnswers(const MatchCoreRecord *record)
{
    Expect(record->version == 2, "version 2, found %d", record->version);
    Expect(record->isLoading() == 0, "isLoading 0 before any match");
    Expect(record->isRunning() == 0, "isRunning 0 before any match");
    Expect(record->gameTimeMs() == 0, "gameTimeMs 0 before any match");
    Expect(record->tickCount() == 0, "tickCount 0 before any match");
    // Called through a float-returning pointer, the value comes back on the x87 stack.
    float msPerTick = record->msPerTick();
    // An exact comparison is right here: 100.0 has an exact float value, so a difference means
    // another number or a wrong return convention, not rounding.
    Expect(msPerTick == 100.0f, "msPerTick 100.0, found %g", msPerTick);
}

// The accessors the rest of the add-on reads match state through.
struct Accessors {
    int32_t (*isRunning)();
    int32_t (*isOnline)();
    uint32_t (*gameTimeMs)();
    int32_t (*tickCount)();
    float (*msPerTick)();
};

// The text passed for the lookup gives a function's name and parameters but not its return type.
// That comes from the template argument alone, so the two must be kept in step by hand.
Accessors FindAccessors(const Context &ctx, HMODULE addon)
{
    return Accessors{
        AddonFunction<int32_t (*)()>(ctx, addon, "MatchIsRunning()"),
        AddonFunction<int32_t (*)()>(ctx, addon, "MatchIsOnline()"),
        AddonFunction<uint32_t (*)()>(ctx, addon, "MatchGameTimeMs()"),
        AddonFunction<int32_t (*)()>(ctx, addon, "MatchTickCount()"),
        AddonFunction<float (*)()>(ctx, addon, "MatchMsPerTick()"),
    };
}

// A sibling add-on's match core, published before Quellin loads.
struct SiblingState {
    // The scenarios fill this struct by position, so moving a field would silently shift the
    // values in their lists.
    int32_t loading, online, running;
    uint32_t gameMs;
    int32_t ticks;
    float msPerTick;
    // Assigning a whole SiblingState also sets both counters back, because they are part of the
    // state.
    int drawCalls, clockCalls;
} g_sibling;

int32_t __cdecl SiblingIsLoading() { return g_sibling.loading; }
int32_t __cdecl SiblingIsOnline() { return g_sibling.online; }
int32_t __cdecl SiblingIsRunning() { return g_sibling.running; }
uint32_t __cdecl SiblingGameTimeMs() { return g_sibling.gameMs; }
int32_t __cdecl SiblingTickCount() { return g_sibling.ticks; }
float __cdecl SiblingMsPerTick() { return g_sibling.msPerTick; }
void __cdecl SiblingDraw(void *) { ++g_sibling.drawCalls; }
void __cdecl SiblingShowClock(const wchar_t *, const wchar_t *) { ++g_sibling.clockCalls; }

// The initialisers follow the record's field order. core_adopt changes the version in place, while
// core_bad_variable copies the record and spoils one field of each copy.
MatchCoreRecord g_siblingRecord = {2,
                                   SiblingIsLoading,
                                   SiblingIsOnline,
                                   SiblingIsRunning,
                                   SiblingGameTimeMs,
                                   SiblingTickCount,
                                   SiblingMsPerTick,
                                   SiblingDraw,
                                   SiblingShowClock};

// Publishes a record the way a sibling would: its address as eight upper-case hex digits without
// 0x, for example 0012AB00. The variable holds only the number, so the record itself must outlive
// the use of it.
void PublishAddress(const void *address)
{
    // An unsigned long is 32 bits on Windows, so eight digits and the terminator take 9 of the 16
    // bytes.
    char value[16];
    snprintf(value, sizeof value, "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)));
    SetEnvironmentVariableA(CoreVariableName().c_str(), value);
}

} // namespace

SCENARIO(core_publish)
{
    // The flags are laid before the load so that isOnline has a defined session to answer from;
    // zero is what makes the 0 below the expected answer.
    LaySession(0);
    // The two clock readings bracket the load, which gives the range the log line's time stamp
    // must fall in.
    int before = SecondsOfDayNow();
    HMODULE addon = LoadAddon(ctx);
    int after = SecondsOfDayNow();

    const MatchCoreRecord *record = PublishedRecord();
    Note("published %s = %s", CoreVariableName().c_str(), CoreVariableValue().c_str());
    // A module handle is the address its image is loaded at, so static data of the add-on lies
    // above it.
    Expect(reinterpret_cast<uintptr_t>(record) >= reinterpret_cast<uintptr_t>(addon),
           "the record inside the add-on's image");
    ExpectNoMatchAnswers(record);
    Expect(record->isOnline() == 0, "isOnline 0 with session flags 0");

    std::vector<int> stamps;
    std::vector<std::string> lines = LogMessages(InWork(ctx, L"MatchState.log"), &stamps);
    ExpectLog(InWork(ctx, L"MatchState.log"), {kCoreLine});
    // If the load runs over midnight, before may be 86399 and after 0. The range is then empty, so
    // a smaller after accepts the stamp as it is.
    bool inTime = (stamps[0] >= before && stamps[0] <= after) || after < before;  // midnight between
    Expect(inTime, "the line's local time within the load (%d..%d s of the day), found %d", before, after, stamps[0]);
    ExpectLog(InWork(ctx, L"Quellin.log"), {kBannerOn, kNoSetProgress});

    Accessors own = FindAccessors(ctx, addon);
    Expect(own.isRunning() == 0 && own.tickCount() == 0 && own.gameTimeMs() == 0 && own.msPerTick() == 100.0f,
           "the accessors to answer from the own core's empty state");

    // 0x1234 lies in the lowest 64 KiB, which Windows keeps unmapped, so the call must not follow
    // the pointer. The three calls, one of them with null, are expected to leave two lines.
    record->drawThroughDirect3D(reinterpret_cast<void *>(0x1234));
    record->drawThroughDirect3D(nullptr);
    record->drawThroughDirect3D(&stamps);
    ExpectLog(InWork(ctx, L"MatchState.log"), {kCoreLine, kDirect3DLine, kDirect3DLine});
}

// Compares three views of the same session word: the raw flags, the record's isOnline and the
// add-on's accessor. The flags change after the load, so an answer cached at start-up would fail.
SCENARIO(core_session_flags)
{
    LaySession(0);
    HMODULE addon = LoadAddon(ctx);
    const MatchCoreRecord *record = PublishedRecord();
    auto isOnline = AddonFunction<int32_t (*)()>(ctx, addon, "MatchIsOnline()");
    auto readFlags = AddonFunction<uint32_t (*)()>(ctx, addon, "ReadSessionFlags()");
    // The five single bits add up to 0x558, and each is enough for online. 0x2A7 is every other
    // bit of the low eleven, and 0xFFFF0000 the high half, both offline. 0x80000008 shows that a
    // foreign bit beside an online one does not spoil the answer.
    struct Case {
        uint32_t flags;
        int32_t online;
    } cases[] = {{0x8, 1}, {0x10, 1}, {0x40, 1}, {0x100, 1}, {0x400, 1}, {0x558, 1}, {0x1, 0}, {0x2A7, 0},
                 {0xFFFF0000, 0}, {0x80000008, 1}};
    for (const Case &c : cases) {
        LaySession(c.flags);
        Expect(readFlags() == c.flags, "ReadSessionFlags %08X", c.flags);
        Expect(record->isOnline() == c.online, "isOnline %d with session flags %08X", c.online, c.flags);
        Expect(isOnline() == c.online, "MatchIsOnline %d with session flags %08X", c.online, c.flags);
    }
    // The flags asked for would mean online, so the 0 can only come from the null pointer.
    LaySession(0x558, false);
    Expect(record->isOnline() == 0 && readFlags() == 0, "isOnline 0 with a null session pointer");
    // A session pointer into memory that cannot be read.
    void *hole = VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS);
    // The hole is reserved but not committed, so any read through the pointer faults; the answer
    // must be 0 instead of a crash.
    LayWord(Address(HOST_SESSION_POINTER), reinterpret_cast<uint32_t>(hole));
    Expect(record->isOnline() == 0 && readFlags() == 0, "isOnline 0 with an unreadable session object");
    // The pointer's own place unreadable.
    ProtectHost(Address(HOST_SESSION_POINTER), 4, PAGE_NOACCESS);
    // This case comes last because PAGE_NOACCESS forbids writing too: a case added after it would
    // first have to open the page again to lay a session.
    Expect(record->isOnline() == 0, "isOnline 0 with an unreadable session pointer");
}

// The copy has another path and file name, so Windows loads it as a module of its own; loading the
// same file again would only raise the first one's reference count.
SCENARIO(core_second_copy)
{
    LoadAddon(ctx);
    // Kept as a string of its own, to compare with the variable after the second load.
    std::string published = CoreVariableValue();
    HMODULE copy = LoadAddon(ctx, L"other\\QuellinCopy.dll");
    Expect(copy != nullptr, "the second copy loaded");
    Expect(CoreVariableValue() == published, "the published record unchanged by the second copy");
    Expect(!FileExists(InWork(ctx, L"other\\MatchState.log")) && !FileExists(InWork(ctx, L"other\\Quellin.log")),
           "no log of the second copy");
    // The first copy's logs must also be as they were after its own load, with no line about the
    // second one.
    ExpectLog(InWork(ctx, L"MatchState.log"), {kCoreLine});
    ExpectLog(InWork(ctx, L"Quellin.log"), {kBannerOn, kNoSetProgress});
    // Nothing points into the second copy: it is not kept loaded.
    FreeLibrary(copy);
    // The handle is gone only if FreeLibrary dropped the last reference, so a copy that had pinned
    // itself would show here.
    Expect(GetModuleHandleW(L"QuellinCopy.dll") == nullptr, "the second copy unloaded by FreeLibrary");
}

// The variant is the version number the sibling's record claims; with no variant it is 2, the
// version of our own record.
SCENARIO(core_adopt)
{
    int version = ctx.variant.empty() ? 2 : atoi(ctx.variant.c_str());
    g_siblingRecord.version = version;
    g_sibling = SiblingState{0, 0, 0, 0, 0, 100.0f, 0, 0};
    // The record must be complete and published before LoadAddon, because the variable is looked
    // at during the load.
    PublishAddress(&g_siblingRecord);
    std::string published = CoreVariableValue();
    HMODULE addon = LoadAddon(ctx);

    // The whole log is this one line: kCoreLine is absent, so no core of our own was published
    // beside the sibling's.
    ExpectLog(InWork(ctx, L"MatchState.log"), {AdoptionLine(version)});
    Expect(CoreVariableValue() == published, "the sibling's record still published");
    Accessors accessors = FindAccessors(ctx, addon);
    // Values no own core would give: they can only come from the sibling.
    SiblingState states[] = {
        {1, 0, 0, 0, 0, 100.0f, 0, 0},
        {0, 1, 1, 123400, 1234, 100.0f, 0, 0},
        {0, 1, 0, 987654, 7, 62.5f, 0, 0},
    };
    // The last state does not add up on purpose: 7 ticks of 62.5 ms are 437.5 ms, not 987654. An
    // accessor that worked out the time from ticks instead of asking the sibling would fail there.
    for (const SiblingState &state : states) {
        g_sibling = state;
        Expect(accessors.isRunning() == state.running, "MatchIsRunning %d from the sibling", state.running);
        Expect(accessors.isOnline() == state.online, "MatchIsOnline %d from the sibling", state.online);
        Expect(accessors.gameTimeMs() == state.gameMs, "MatchGameTimeMs %u from the sibling", state.gameMs);
        Expect(accessors.tickCount() == state.ticks, "MatchTickCount %d from the sibling", state.ticks);
        // 100 and 62.5 both have exact float values, so they must come through unchanged.
        Expect(accessors.msPerTick() == state.msPerTick, "MatchMsPerTick %g from the sibling", state.msPerTick);
    }
    ExpectLog(InWork(ctx, L"Quellin.log"), {kBannerOn, kNoSetProgress});
}

// A variable that exists but is empty is treated like an absent one: our own core is published,
// with no line complaining about the value.
SCENARIO(core_empty_variable)
{
    SetEnvironmentVariableA(CoreVariableName().c_str(), "");
    bool exists = false;
    CoreVariableValue(&exists);
    // Guards the set-up: were the variable missing here, the scenario would only repeat an
    // ordinary start.
    Expect(exists, "the empty variable in place before the add-on loads");
    LoadAddon(ctx);
    ExpectNoMatchAnswers(PublishedRecord());
    ExpectLog(InWork(ctx, L"MatchState.log"), {kCoreLine});
}

// Values that name no usable record: each is published over, with a line naming it,
// except one too long for the add-on's buffer, which counts as absent.
SCENARIO(core_bad_variable)
{
    // The records are static because their addresses leave as plain numbers in the variable and
    // must stay valid while the add-on looks at them. Each copy differs from a good record in one
    // field, so that field alone can cause the refusal.
    static MatchCoreRecord oldRecord = g_siblingRecord;
    static MatchCoreRecord dataRecord = g_siblingRecord;
    static uint32_t notCode[4];
    oldRecord.version = 1;
    // Points at readable data that is not executable, so the record passes a check for readability
    // and version and fails only on what its function pointer leads to.
    dataRecord.tickCount = reinterpret_cast<int32_t(__cdecl *)()>(notCode);
    void *hole = VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS);
    // The first access to a guard page raises an exception and clears its guard, which is how the
    // check at the end can tell whether the page was touched.
    void *guard = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE | PAGE_GUARD);

    char value[64];
    const std::string &which = ctx.variant;
    bool silent = false;
    if (which == "text") {
        strcpy(value, "not a record");
    } else if (which == "newline") {
        // Written to the log as it stands, the line break would make the rest look like a separate
        // entry with its own time.
        strcpy(value, "0\r\n09:00:00 fake");
    } else if (which == "unreadable") {
        snprintf(value, sizeof value, "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hole)));
    } else if (which == "guard") {
        snprintf(value, sizeof value, "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(guard)));
    } else if (which == "null") {
        strcpy(value, "00000000");
    } else if (which == "version1") {
        snprintf(value, sizeof value, "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&oldRecord)));
    } else if (which == "data") {
        snprintf(value, sizeof value, "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&dataRecord)));
    } else if (which == "long") {
        // Padded with zeros to 24 digits, the value still names a good record, so length is the
        // only reason to pass it over. It is the one case without a line.
        snprintf(value, sizeof value, "%024lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&g_siblingRecord)));
        silent = true;
    } else {
        Fail("unknown case %s", which.c_str());
    }
    SetEnvironmentVariableA(CoreVariableName().c_str(), value);
    LoadAddon(ctx);

    ExpectNoMatchAnswers(PublishedRecord());
    Expect(PublishedRecord() != &g_siblingRecord, "the add-on's own record published");
    if (silent) {
        ExpectLog(InWork(ctx, L"MatchState.log"), {kCoreLine});
    } else {
        // What was wrong, for a record that can be read; the same line for anything else.
        char what[128];
        // These two cases get a reason of their own because their records can be read; text, null,
        // a hole and a guard page all end in the general one.
        if (which == "version1")
            strcpy(what, "a match core record of version 1, older than ours (2)");
        else if (which == "data")
            snprintf(what, sizeof what, "a match core record whose tickCount (%08lX) is not code",
                     static_cast<unsigned long>(reinterpret_cast<uintptr_t>(notCode)));
        else
            strcpy(what, "which names no readable match core record");
        // Outside text cannot start a line of its own.
        std::string logged = which == "newline" ? "0\\x0D\\x0A09:00:00 fake" : value;
        char line[256];
        // The expected line quotes the value as logged, so in the newline case it holds the
        // characters \x0D\x0A instead of a real line break.
        snprintf(line, sizeof line, "%s holds \"%s\", %s: publishing our own", CoreVariableName().c_str(),
                 logged.c_str(), what);
        ExpectLog(InWork(ctx, L"MatchState.log"), {line, kCoreLine});
    }
    // A guard page is refused without being touched: its guard stays set.
    MEMORY_BASIC_INFORMATION info;
    // VirtualQuery reports on a page without accessing it, so asking does not itself clear the
    // guard. This runs in each variant, not only in "guard".
    VirtualQuery(guard, &info, sizeof info);
    Expect(info.Protect == (PAGE_READWRITE | PAGE_GUARD), "the guard page still guarded, found protection %08lX",
           info.Protect);
}

// showClock hands over a settings path and a log path. The scenario follows both: what the
// accessor returns, and which file later lines land in, including lines that are not about the
// clock.
SCENARIO(core_show_clock)
{
    HMODULE addon = LoadAddon(ctx);
    const MatchCoreRecord *record = PublishedRecord();
    auto clockSettingsPath = AddonFunction<const wchar_t *(*)()>(ctx, addon, "ClockSettingsPath()");
    // Comparing with a std::wstring compares the characters, not the addresses.
    Expect(clockSettingsPath() == InWork(ctx, L"Quellin.ini"), "the clock settings path to start as Quellin.ini");

    std::wstring settings = InWork(ctx, L"Orvane.ini");
    std::wstring clockLog = InWork(ctx, L"Clock.log");
    record->showClock(settings.c_str(), clockLog.c_str());
    Expect(clockSettingsPath() == settings, "the clock settings path to be the one given to showClock");
    // In core_publish this call wrote to MatchState.log; after showClock its line must follow into
    // the clock log.
    record->drawThroughDirect3D(&settings);
    // This host holds none of the clock's forms: each slot is refused with its line.
    const std::vector<std::string> shown = {
        kShowClockLine,
        Format("Menu button form not as in DOW2.exe 3.19 (slot %08X = 00000000) - no clock",
               Address(SITE_MENU_BUTTON_FRAME)),
        "victory point panel form not as in DOW2.exe 3.19 - no Place=top",
        "minimap panel form not as in DOW2.exe 3.19 - no Place=minimap", kDirect3DLine};
    ExpectLog(clockLog, shown);

    // Bad pointers keep the paths they would have replaced.
    void *hole = VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS);
    // Each call pairs a null with an unreadable pointer, and the second swaps them, so both
    // arguments meet both kinds of bad pointer.
    record->showClock(nullptr, static_cast<const wchar_t *>(hole));
    record->showClock(static_cast<const wchar_t *>(hole), nullptr);
    Expect(clockSettingsPath() == settings, "the clock settings path kept after bad pointers");
    record->drawThroughDirect3D(&settings);
    // Each call reads the settings again and says so; the slots are tried only once.
    std::vector<std::string> again = shown;
    // Two more clock lines for the two calls with bad pointers, then the drawing line. The three
    // refusals are not repeated.
    again.insert(again.end(), {kShowClockLine, kShowClockLine, kDirect3DLine});
    ExpectLog(clockLog, again);
    // The start-up line is still the only one here, so nothing was written to both logs.
    ExpectLog(InWork(ctx, L"MatchState.log"), {kCoreLine});

    // A path longer than the limit is cut and terminated.
    std::wstring longLog = ctx.workDir + std::wstring(300 - ctx.workDir.size(), L'x');
    // The path is filled up with x to exactly 300 characters, which needs a work directory shorter
    // than that. 259 characters and the terminator make up the 260 of MAX_PATH, so the last 41 are
    // dropped.
    record->showClock(settings.c_str(), longLog.c_str());
    record->drawThroughDirect3D(&settings);
    Expect(FileExists(longLog.substr(0, 259)), "the log path cut to 259 characters");
}
