// The fault matrix: a place of the host profile holds something other than DOW2.exe 3.19
// holds there, or holds the right thing but cannot be changed. The add-on must write the
// line for that place, leave the place as it was, and the game must run on with only the
// feature of that place lost. One case per row that no other scenario disturbs.
#include <cstdlib>
#include <cstring>

#include "expected_lines.h"
#include "global_ticks_query.h"
#include "hud_global_buttons.h"
#include "recharge_host.h"

using namespace sim;

namespace {

const char kSetProgressHooked[] = "hooked button SetProgress at 00688620";
const char kExact[] = "hooked global ability button update (vtable 01118B4C): exact seconds";
const char kAbilityHooked[] = "hooked ability button update (vtable 0111AFBC)";
const char kReasonsHooked[] =
    "hooked the reasons call at 00B9B075: a number only for the game's own recharge (reason 0xD / 0xE)";

constexpr uint32_t kAbility = 111;  // 15 s
constexpr uint32_t kGlobalAbility = 112;

// A readable word that is no code: an import slot holding it is no sibling's hook.
uint32_t ForeignValue()
{
    static uint32_t data[4] = {0xC3C3C3C3, 0, 0, 0};
    return reinterpret_cast<uint32_t>(data);
}

// ---- the address space filled up: no allocation of the add-on can succeed meanwhile ----

void *g_reserved[4096];
int g_reservedCount;

DWORD WINAPI EndAtOnce(void *)
{
    return 0;
}

// Under Wine the first thread that ends makes the Unix C library load its unwinder, which
// it cannot do with the address space full: one ends before it is filled.
void EndOneThread()
{
    HANDLE thread = CreateThread(nullptr, 0, EndAtOnce, nullptr, 0, nullptr);
    Expect(thread != nullptr, "a thread that ends at once");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

void FillAddressSpace()
{
    for (SIZE_T size = 0x40000000; size >= 0x10000; size /= 2) {
        while (g_reservedCount < static_cast<int>(sizeof g_reserved / sizeof g_reserved[0])) {
            void *range = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
            if (!range)
                break;
            g_reserved[g_reservedCount++] = range;
        }
    }
}

void FreeAddressSpace()
{
    while (g_reservedCount > 0)
        VirtualFree(g_reserved[--g_reservedCount], 0, MEM_RELEASE);
}

// The loader's notification that a library is mapped, which comes before its entry runs.
struct CountedName {
    USHORT bytes, capacity;
    const wchar_t *text;
};
struct DllNotification {
    ULONG flags;
    const CountedName *fullName;
    const CountedName *baseName;
    void *base;
    ULONG size;
};
using DllNotificationFunction = void(CALLBACK *)(ULONG reason, const DllNotification *data, void *context);
using RegisterDllNotification = LONG(NTAPI *)(ULONG flags, DllNotificationFunction function, void *context,
                                              void **cookie);

void CALLBACK FillWhenAddonMapped(ULONG reason, const DllNotification *data, void *)
{
    constexpr ULONG kLoaded = 1;
    if (reason == kLoaded && data->baseName &&
        data->baseName->bytes == 22 && _wcsnicmp(data->baseName->text, L"Quellin.dll", 11) == 0)
        FillAddressSpace();
}

// Loads the add-on with the address space full from the moment it is mapped until its
// start-up is over, then frees it again.
void LoadAddonWithoutMemory(const Context &ctx)
{
    auto registerNotification = reinterpret_cast<RegisterDllNotification>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "LdrRegisterDllNotification")));
    Expect(registerNotification != nullptr, "the loader's DLL notification");
    void *cookie = nullptr;
    Expect(registerNotification(0, FillWhenAddonMapped, nullptr, &cookie) == 0, "the notification registered");
    LoadAddon(ctx);
    int filled = g_reservedCount;
    FreeAddressSpace();
    Expect(filled > 0, "the address space filled while the add-on started");
    Note("%d ranges reserved while the add-on started", filled);
}

// ---- the game running on ----

// A match whose SimulatePre is lost: its first tick starts it.
void MatchStartsAtItsFirstTick(const Context &ctx)
{
    static World world;
    HostSimulatePre(world);
    ExpectPublished("after a SimulatePre the add-on did not see", 0, 0, 0);
    HostTicks(world, 5);
    ExpectPublished("after five ticks", 0, 1, 5);
    std::vector<std::string> lines = LogMessages(InWork(ctx, L"MatchState.log"));
    Expect(lines.back() == Format("match start (first tick of a new World): World %08x, previous 00000000, session "
                                  "flags 8",
                                  reinterpret_cast<uintptr_t>(&world)),
           "the match started by its first tick, found \"%s\"", lines.back().c_str());
}

// A match whose end by `lost` the add-on does not see: it runs on until SetGameOver.
void OnlyGameOverEnds(const char *lostEvent, void (*lost)(World &))
{
    static World world;
    HostSimulatePre(world);
    HostTicks(world, 10);
    lost(world);
    ExpectPublished(Format("after %s the add-on did not see", lostEvent).c_str(), 0, 1, 10);
    HostSetGameOver(world);
    ExpectPublished("after SetGameOver", 0, 0, 10);
}

void MatchEndsAtGameOverOnly(const Context &)
{
    OnlyGameOverEnds("an EndScript", HostEndScript);
}

void LoadingScreenEndsNothing(const Context &)
{
    OnlyGameOverEnds("a loading screen", [](World &) { RunLoadingScreenBuilder(); });
}

// No simulation hook at all: the record says no match however the game plays.
void NoMatchEver(const Context &)
{
    static World world;
    HostSimulatePre(world);
    HostTicks(world, 20);
    ExpectPublished("after twenty ticks without hooks", 0, 0, 0);
}

// A squad's recharge played tick by tick: the number within a second of the truth from
// `from` ticks after the use on while `numbers`, else never a number; the host's sweep drawn.
void PlayRecharge(HudThread &hud, World &world, bool numbers, int from)
{
    DefineAbility(kAbility, 150);
    int squad = AddSquad(1, 0x601, {kAbility});
    SelectSquad(squad);
    HostSimulatePre(world);
    hud.PlayTicks(world, 5);
    UseAbility(squad, kAbility);
    for (int tick = 0; tick < 120; ++tick) {
        hud.PlayTicks(world, 1);
        int truth = TrueSecondsLeft(0), shown = ShownSeconds(0);
        if (numbers && tick >= from)
            Expect(truth > 0 && shown > 0 && std::abs(shown - truth) <= 1,
                   "the number within a second of %d at tick %d, found %d", truth, tick, shown);
        if (!numbers)
            Expect(shown == 0, "no number at tick %d, found %d", tick, shown);
    }
    Expect(DrawnSweep(0) > 0.7f && DrawnSweep(0) < 0.9f, "the host's own sweep drawn (%g)", DrawnSweep(0));
}

void NumbersByTheSharesAlone(const Context &)
{
    static World world;
    HudThread hud;
    uint32_t before = HostReasonsCallCount();
    PlayRecharge(hud, world, true, 5);
    Expect(HostReasonsCallCount() > before, "the host's update calling its reasons function itself");
}

void GlobalButtonsWithoutNumbers(const Context &)
{
    Expect(ReadWord(Address(SITE_GLOBAL_BUTTON_UPDATE)) == Address(HOST_GLOBAL_BUTTON_UPDATE),
           "the global button slot untouched");
    static World world;
    HudThread hud;
    DefineAbility(kGlobalAbility, 300);
    SetGlobalAbility(0, 0, 0x50, kGlobalAbility);
    PlayRecharge(hud, world, true, 5);
    UseGlobalAbility(0);
    hud.PlayTicks(world, 30);
    Expect(ShownGlobalSeconds(0) == 0, "no number on the global button, found %d", ShownGlobalSeconds(0));
    Expect(SimEngineCallCount(SIM_ENGINE_GLOBAL_TICKS) == 0, "no ticks query without the global hook");
}

// The ticks query not bound: the global button's number from its shares alone.
void GlobalNumbersByTheShares(const Context &)
{
    static World world;
    HudThread hud;
    DefineAbility(kGlobalAbility, 300);
    SetGlobalAbility(0, 0, 0x50, kGlobalAbility);
    HostSimulatePre(world);
    hud.PlayTicks(world, 5);
    UseGlobalAbility(0);
    for (int tick = 0; tick < 200; ++tick) {
        hud.PlayTicks(world, 1);
        int truth = TrueGlobalSecondsLeft(0), shown = ShownGlobalSeconds(0);
        if (tick >= 5)
            Expect(shown > 0 && std::abs(shown - truth) <= 1, "a number within a second of %d at tick %d, found %d",
                   truth, tick, shown);
    }
    Expect(SimEngineCallCount(SIM_ENGINE_GLOBAL_TICKS) == 0, "no ticks query through an empty slot");
}

// The feature off: no other place touched, the host's buttons as without the add-on. (The
// match core's thread could not start in a full address space either.)
void NoNumbersHostSweepOnly(const Context &)
{
    const HostProfileRow &reasons = HostProfileEntry(SITE_REASONS_CALL);
    Expect(ReadWord(Address(SITE_ABILITY_BUTTON_UPDATE)) == Address(HOST_ABILITY_BUTTON_UPDATE) &&
               std::memcmp(reinterpret_cast<const void *>(reasons.address), reasons.bytes, reasons.length) == 0,
           "the ability button slot and the reasons call untouched");
    static World world;
    HudThread hud;
    PlayRecharge(hud, world, false, 0);
    Expect(MovieCalls(TheHudMovie()).empty(), "no command to the HUD movie");
}

// ---- the matrix ----

enum class Host { Match, Recharge, RechargeWithGlobals };
enum class Fault {
    ForeignValue,       // the slot holds a readable word that is no code
    Zero,               // the slot holds 0: nothing bound there
    Unreadable,         // the place cannot be read while the add-on starts
    DifferentBytes,     // the code of another build (sim.h: HostBytes::Different)
    NoMemoryAtStart,    // as expected, but no trampoline memory while the add-on starts
    NoMemoryOnThread,   // as expected, but no trampoline memory while the hook thread installs
};

struct Case {
    const char *name;
    HostRow row;
    Host host;
    Fault fault;
    const char *log;  // L"MatchState.log" or L"Quellin.log", narrow
    std::vector<std::string> lines;
    void (*runsOn)(const Context &);
};

const std::vector<Case> &Cases()
{
    static const std::vector<Case> cases = {
        {"simulate", SITE_IMPORT_SIMULATE, Host::Match, Fault::ForeignValue, "MatchState.log",
         {kCoreLine, "World::Simulate import not found at 00F885E4 - not DOW2.exe 3.19? The clock stays off"},
         NoMatchEver},
        {"simulate_pre", SITE_IMPORT_SIMULATE_PRE, Host::Match, Fault::ForeignValue, "MatchState.log",
         {kCoreLine, kHooksAll, "sim hooks installed: tick yes, match start NO, match end yes"},
         MatchStartsAtItsFirstTick},
        {"end_script", SITE_IMPORT_END_SCRIPT, Host::Match, Fault::ForeignValue, "MatchState.log",
         {kCoreLine, "match end hooks: game over yes, end of scripts NO", kInstalledAll}, MatchEndsAtGameOverOnly},
        {"loading_screen_no_memory", SITE_LOADING_SCREEN_BUILDER, Host::Match, Fault::NoMemoryOnThread,
         "MatchState.log",
         {kCoreLine, kHooksAll,
          "loading screen builder at 004A08F3 not patched: no trampoline memory or its protection would not change; "
          "the loading screen will not end a match",
          kInstalledAll},
         LoadingScreenEndsNothing},
        {"reasons_call", SITE_REASONS_CALL, Host::RechargeWithGlobals, Fault::DifferentBytes, "Quellin.log",
         {kBannerOn, kSetProgressHooked, kExact, kAbilityHooked,
          "reasons call not at 00B9B075: numbers by the shares only"},
         NumbersByTheSharesAlone},
        {"global_ticks", HOST_IMPORT_GLOBAL_TICKS, Host::RechargeWithGlobals, Fault::Unreadable, "Quellin.log",
         {kBannerOn, kSetProgressHooked, kGlobalUpdateNotHooked, kAbilityHooked, kReasonsHooked}, GlobalButtonsWithoutNumbers},
        {"global_ticks_unbound", HOST_IMPORT_GLOBAL_TICKS, Host::RechargeWithGlobals, Fault::Zero, "Quellin.log",
         {kBannerOn, kSetProgressHooked, kExact, kAbilityHooked, kReasonsHooked},
         GlobalNumbersByTheShares},
        {"set_progress_no_memory", SITE_SET_PROGRESS, Host::Recharge, Fault::NoMemoryAtStart, "Quellin.log",
         {kBannerOn, "button SetProgress at 00688620 holds the expected bytes but could not be patched (no "
                     "trampoline memory, or its protection would not change): no cooldown numbers"},
         NoNumbersHostSweepOnly},
    };
    return cases;
}

std::vector<uint8_t> PlaceBytes(HostRow row)
{
    const HostProfileRow &entry = HostProfileEntry(row);
    const auto *at = reinterpret_cast<const uint8_t *>(entry.address);
    return std::vector<uint8_t>(at, at + (entry.length ? entry.length : 4));
}

} // namespace

SCENARIO(fault_matrix)
{
    const Case *found = nullptr;
    for (const Case &c : Cases())
        if (ctx.variant == c.name)
            found = &c;
    if (!found)
        Fail("no fault matrix case \"%s\"", ctx.variant.c_str());
    const Case &c = *found;
    uint32_t place = Address(c.row);

    if (c.host != Host::Match)
        LayHud(MakeHudMovie());
    if (c.host == Host::RechargeWithGlobals) {
        LayGlobalButtons();
        LoadSimEngine();
        LayGlobalTicksImport();
    }
    PrepareHost();
    uint32_t slotValue = ReadWord(place);
    uint32_t simulateFunction = ReadWord(Address(SITE_IMPORT_SIMULATE));
    if (c.fault == Fault::ForeignValue)
        LayWord(place, ForeignValue());
    if (c.fault == Fault::Zero)
        LayWord(place, 0);
    if (c.fault == Fault::DifferentBytes)
        LayReasons(HostBytes::Different);
    // The hook thread's first slot refused until the address space is full (below).
    if (c.fault == Fault::NoMemoryOnThread)
        LayWord(Address(SITE_IMPORT_SIMULATE), ForeignValue());
    std::vector<uint8_t> before = PlaceBytes(c.row);

    if (c.fault == Fault::NoMemoryAtStart || c.fault == Fault::NoMemoryOnThread)
        EndOneThread();
    MEMORY_BASIC_INFORMATION page;
    VirtualQuery(reinterpret_cast<void *>(place), &page, sizeof page);
    if (c.fault == Fault::Unreadable)
        ProtectHost(place, 4, PAGE_NOACCESS);
    if (c.fault == Fault::NoMemoryAtStart)
        LoadAddonWithoutMemory(ctx);
    else
        LoadAddon(ctx);
    if (c.fault == Fault::Unreadable)
        ProtectHost(place, 4, page.Protect);
    if (c.fault == Fault::NoMemoryOnThread) {
        FillAddressSpace();
        LayWord(Address(SITE_IMPORT_SIMULATE), simulateFunction);
        WaitForLine(InWork(ctx, L"MatchState.log"), "sim hooks installed: ", 10000);
        FreeAddressSpace();
    }

    // The hook thread's outcome; it cannot start while the address space is full.
    std::wstring matchLog = InWork(ctx, L"MatchState.log");
    if (c.row == SITE_IMPORT_SIMULATE)
        WaitForLine(matchLog, "World::Simulate import not found", 150000);
    else if (c.fault != Fault::NoMemoryAtStart)
        WaitForLine(matchLog, "sim hooks installed: ", 10000);
    std::wstring log = InWork(ctx, Widen(c.log));
    ExpectLog(log, c.lines);
    Expect(PlaceBytes(c.row) == before, "the place %s left as it was", HostProfileEntry(c.row).name);

    // The game's own build would hold its own function there: the game runs on through it.
    if (c.fault == Fault::ForeignValue)
        LayWord(place, slotValue);
    c.runsOn(ctx);
}
