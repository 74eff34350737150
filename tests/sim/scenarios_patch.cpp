// The patch mechanisms and their stubs on real memory: what they accept and refuse, that
// the stubs keep every register, and that live code is never caught half patched.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "match_host.h"
#include "recharge_host.h"
#include "recharge/tracking/update_watch.h"
#include "recharge_host.h"
#include "siblings.h"

using namespace sim;

namespace {

using InlinePatchFunction = int (*)(uint32_t, const uint8_t *, size_t, const void *, size_t, uint32_t *);
using CallRedirectFunction = int (*)(uint32_t, uint32_t, const void *);
using SlotHookFunction = int (*)(uint32_t, uint32_t, const void *, uint32_t *);

// The add-on's mechanisms and stubs, found in its link map.
struct Mechanisms {
    // All four mechanisms answer alike: 1 when the place was changed, 0 when what it holds was
    // refused, -1 when it could not be made writable.
    InlinePatchFunction inlinePatch;
    CallRedirectFunction callRedirect;
    SlotHookFunction slotHook;
    SlotHookFunction chainedSlotHook;
    const void *setProgressStub;
    const void *reasonsStub;
    const void *loadingScreenStub;
    // Each trampoline variable belongs to one stub and goes into inlinePatch as its last argument;
    // a patch that fails with -1 leaves it alone.
    uint32_t *setProgressTrampoline;
    uint32_t *loadingScreenTrampoline;
    // These two point at the add-on's own globals, so a scenario can reset them and read what the
    // handlers behind the stubs wrote.
    UpdateWatch *watch;
    ReasonList *reasons;
};

// Needs an add-on that is already loaded. The strings spell out the full parameter lists, so a
// changed signature must be changed both here and in the function pointer types above.
Mechanisms FindMechanisms(const Context &ctx, HMODULE addon)
{
    return Mechanisms{
        AddonFunction<InlinePatchFunction>(ctx, addon,
                                           "InstallInlinePatch(unsigned int, unsigned char const*, unsigned int, void "
                                           "const*, unsigned int, unsigned int*)"),
        AddonFunction<CallRedirectFunction>(ctx, addon, "InstallCallRedirect(unsigned int, unsigned int, void const*)"),
        AddonFunction<SlotHookFunction>(ctx, addon,
                                        "InstallSlotHook(unsigned int, unsigned int, void const*, unsigned int*)"),
        AddonFunction<SlotHookFunction>(
            ctx, addon, "InstallChainedSlotHook(unsigned int, unsigned int, void const*, unsigned int*)"),
        AddonSymbol(ctx, addon, "SetProgressStub"),
        AddonSymbol(ctx, addon, "ReasonsStub"),
        AddonSymbol(ctx, addon, "LoadingScreenStub"),
        static_cast<uint32_t *>(AddonSymbol(ctx, addon, "g_setProgressTrampoline")),
        static_cast<uint32_t *>(AddonSymbol(ctx, addon, "g_loadingScreenTrampoline")),
        static_cast<UpdateWatch *>(AddonSymbol(ctx, addon, "g_updateWatch")),
        static_cast<ReasonList *>(AddonSymbol(ctx, addon, "g_reasonList")),
    };
}

// The expected bytes come from the host profile, not from the site, so a site that differs in a
// single byte gives 0 and stays unpatched.
int PatchSetProgress(const Mechanisms &m, uint32_t site)
{
    const HostProfileRow &row = HostProfileEntry(SITE_SET_PROGRESS);
    return m.inlinePatch(site, row.bytes, row.length, m.setProgressStub, 64, m.setProgressTrampoline);
}

// Passes the target the call should have now as well as the new one, so a site that does not call
// the host's function gives 0.
int RedirectReasons(const Mechanisms &m)
{
    return m.callRedirect(Address(SITE_REASONS_CALL), Address(HOST_REASONS), m.reasonsStub);
}

// Returns a copy, which keeps the old bytes when the site is patched later. The address is read
// directly and must be readable.
std::vector<uint8_t> BytesAt(uint32_t address, size_t count)
{
    const auto *at = reinterpret_cast<const uint8_t *>(address);
    return std::vector<uint8_t>(at, at + count);
}

// Works for a jump (E9) and a call (E8) alike: one opcode byte, then a displacement counted from
// the end of the 5-byte instruction. The unsigned sum wraps for targets further down: site 0x1000
// with displacement 0xFFFFFFFB gives 0x1000 again.
uint32_t JumpTarget(uint32_t site)
{
    uint32_t displacement;
    std::memcpy(&displacement, reinterpret_cast<const void *>(site + 1), 4);
    return site + 5 + displacement;
}

// Puts the host's own bytes back the way the add-on wrote its patch: one locked exchange of
// the 8-byte window (what lies behind the jump first), so a running thread never sees a mix.
void Unpatch(uint32_t site, const std::vector<uint8_t> &original)
{
    // Rounds down to 8 bytes. Site 004A08F3 gives window 004A08F0, and its five bytes end exactly
    // at the window's end; site 00688620 is its own window. The jump's five bytes must fit into
    // the window, so the site may start at most 3 bytes into it. The 16 bytes unprotected also
    // cover the part behind.
    uint32_t window = site & ~7u;
    DWORD old;
    VirtualProtect(reinterpret_cast<void *>(window), 16, PAGE_EXECUTE_READWRITE, &old);
    auto *bytes = reinterpret_cast<uint8_t *>(site);
    // Writes only what lies past the window: for nine bytes at 00688620 the ninth alone, for five
    // bytes at 004A08F3 nothing. The jump still stands here, so a thread that enters the site does
    // not reach these bytes yet.
    for (size_t i = window + 8 - site; i < original.size(); ++i)
        bytes[i] = original[i];
    uint64_t now = *reinterpret_cast<volatile uint64_t *>(window);
    uint64_t before = now;
    // Starting from a copy of the current window keeps the bytes ahead of the site as they are;
    // only the site's share of the window is replaced.
    std::memcpy(reinterpret_cast<uint8_t *>(&before) + (site - window), original.data(),
                std::min<size_t>(original.size(), window + 8 - site));
    // The exchange fails, and the scenario with it, if the window changed since it was read.
    Expect(__sync_bool_compare_and_swap(reinterpret_cast<volatile uint64_t *>(window), now, before),
           "the site to be restored in one step");
    // VirtualProtect fails without a place to store the former protection, so the variable serves
    // as input and output at once.
    VirtualProtect(reinterpret_cast<void *>(window), 16, old, &old);
    FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void *>(window), 16);
}

// The opcode E8 is the same with and without the redirect, so exchanging the four displacement
// bytes is enough. They need not be aligned: for a call at 00B9B075 they start at 00B9B076 and
// cross an 8-byte boundary, which the window method of Unpatch could not cover.
void UnredirectCall(uint32_t site, const std::vector<uint8_t> &original)
{
    DWORD old;
    VirtualProtect(reinterpret_cast<void *>(site), 5, PAGE_EXECUTE_READWRITE, &old);
    uint32_t now, before;
    std::memcpy(&now, reinterpret_cast<const void *>(site + 1), 4);
    std::memcpy(&before, original.data() + 1, 4);
    uint32_t seen;
    // EAX goes in with the expected displacement and comes out with the one found in memory. Both
    // are equal exactly when the exchange took place; otherwise memory keeps its value and the
    // check below fails.
    __asm__ __volatile__("lock cmpxchgl %2, %1"
                         : "=a"(seen), "+m"(*reinterpret_cast<volatile uint32_t *>(site + 1))
                         : "r"(before), "0"(now)
                         : "memory", "cc");
    Expect(seen == now, "the call restored in one step");
    VirtualProtect(reinterpret_cast<void *>(site), 5, old, &old);
    FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void *>(site), 5);
}

constexpr uint32_t kFirstAbility = 101, kSecondAbility = 102;

// One squad with two abilities selected on the HUD of StartRechargeHost, ten ticks into a match.
struct SquadOnHud {
    World world;
    HudThread hud;
    int squad = -1;
};

// Call it after StartRechargeHost, and once per scenario: the host is static, so a second call
// would add another squad to the same world. The first ability lands on button 0, the second on
// button 1.
SquadOnHud &StartSquadOnHud()
{
    // Lengths are in ticks, ten to the second: 150 is 15 seconds, 250 is 25.
    DefineAbility(kFirstAbility, 150);
    DefineAbility(kSecondAbility, 250);
    static SquadOnHud host;
    host.squad = AddSquad(1, 0x501, {kFirstAbility, kSecondAbility});
    SelectSquad(host.squad);
    HostSimulatePre(host.world);
    host.hud.PlayTicks(host.world, 10);
    return host;
}

// The recharge must still be running: a truth of 0 fails even if nothing is shown, so a recharge
// that never started cannot pass. For a truth of 12, the numbers 11 to 13 are accepted.
void ExpectNumber(int button, const char *when)
{
    int truth = TrueSecondsLeft(button), shown = ShownSeconds(button);
    Expect(truth > 0 && std::abs(shown - truth) <= 1, "button %d to show %d (within a second) %s, found %d", button,
           truth, when, shown);
}

} // namespace

// The three stubs: the host's registers and flags come back exactly as without the patch,
// the direction flag set or clear, and the handlers get the widget, the share and the
// reasons record.
SCENARIO(patch_stubs)
{
    // The host's code has to be in place before LoadAddon, because the add-on compares and patches
    // SetProgress while it loads.
    LaySetProgress();
    LayReasons();
    LayLoadingScreenBuilder();
    static uint8_t widget[kWidgetSize], other[kWidgetSize];
    static uint32_t record[2];
    // Baselines taken while the code is still unpatched; the runs through the stubs are compared
    // with them further down.
    Registers plainProgress = RunSetProgress(widget, 0.5f);
    // These reasons stay set until the table of cases replaces them, which is why the redirected
    // call below must observe D, E and 3.
    SetHostReasons({0xD, 0xE, 3});
    Registers plainReasons = RunReasonsCall(11, 22, record, 0xC0FFEE01);

    // The add-on patches SetProgress itself; this host has no ability button update, so the
    // reasons call is left to the scenario.
    HMODULE addon = LoadAddon(ctx);
    Mechanisms m = FindMechanisms(ctx, addon);
    // The first message is compared with itself, so any opening line passes while the other three
    // must match exactly.
    ExpectLog(InWork(ctx, L"Quellin.log"),
              {LogMessages(InWork(ctx, L"Quellin.log"))[0], "hooked button SetProgress at 00688620",
               kGlobalUpdateNotHooked, kAbilityUpdateNotHooked});
    uint32_t site = Address(SITE_SET_PROGRESS);
    // Nine bytes are replaced: five for the jump and four filled with NOPs, so that no piece of an
    // old instruction is left.
    std::vector<uint8_t> patched = BytesAt(site, 9);
    Expect(patched[0] == 0xE9 && JumpTarget(site) == reinterpret_cast<uint32_t>(m.setProgressStub),
           "a jump to the SetProgress stub at the site");
    Expect(patched[5] == 0x90 && patched[6] == 0x90 && patched[7] == 0x90 && patched[8] == 0x90,
           "four NOPs behind the jump");
    Expect(RedirectReasons(m) == 1, "the reasons call redirected");
    Expect(*reinterpret_cast<const uint8_t *>(Address(SITE_REASONS_CALL)) == 0xE8 &&
               JumpTarget(Address(SITE_REASONS_CALL)) == reinterpret_cast<uint32_t>(m.reasonsStub),
           "the call aimed at the reasons stub");

    const uint32_t builder = Address(SITE_LOADING_SCREEN_BUILDER);
    // The expected bytes are read from the site itself and therefore match. The temporary vector
    // lives until the end of the full expression, long enough for the call.
    Expect(m.inlinePatch(builder, BytesAt(builder, 5).data(), 5, m.loadingScreenStub, 16, m.loadingScreenTrampoline) ==
               1,
           "the loading screen builder patched");
    // Each run checks registers and flags against the host's own (and the builder's sete).
    for (bool directionFlag : {false, true}) {
        RunSetProgress(widget, 0.5f, nullptr, directionFlag);
        RunReasonsCall(11, 22, record, 0xC0FFEE01, nullptr, directionFlag);
        RunLoadingScreenBuilder(nullptr, directionFlag);
    }

    *m.watch = UpdateWatch{widget, 0, -1.0f, 0.0f};
    // Stays empty as long as the registers agree; the watch was reset just before, so the calls
    // made in the loop above do not count.
    std::string problem;
    CheckRegisters(&problem, plainProgress, RunSetProgress(widget, 0.5f), kAllRegisters, "the patched SetProgress");
    Expect(problem.empty(), "%s", problem.c_str());
    // With the run at 0.5 this makes two calls on the watched widget, and the one on the other
    // widget must not count. A share of 0.9995 becomes the last share but does not raise the
    // maximum, which stays at 0.5.
    RunSetProgress(widget, 0.9995f);
    RunSetProgress(other, 0.3f);
    Expect(m.watch->calls == 2 && m.watch->lastCallShare == 0.9995f && m.watch->maxShare == 0.5f,
           "the watch to see the two calls on its widget (calls %d, last %g, max %g)", m.watch->calls,
           m.watch->lastCallShare, m.watch->maxShare);

    // The marker -1 means nothing was observed, so a count of 3 can only come from the run that
    // follows.
    m.reasons->count = -1;
    CheckRegisters(&problem, plainReasons, RunReasonsCall(11, 22, record, 0xC0FFEE01), kAllRegisters,
                   "the redirected reasons call");
    Expect(problem.empty(), "%s", problem.c_str());
    Expect(m.reasons->count == 3 && m.reasons->codes[0] == 0xD && m.reasons->codes[1] == 0xE &&
               m.reasons->codes[2] == 3,
           "the reasons D, E, 3 observed, found count %d", m.reasons->count);

    // The limits of the reasons handler: 64 codes are still recorded, 65 leave the marker -1, an
    // empty list is recorded as 0, and a call while no widget is watched records nothing.
    struct Case {
        uint32_t count;
        bool watched;
        int32_t expectCount;
    } cases[] = {{20, true, 20}, {64, true, 64}, {65, true, -1}, {0, true, 0}, {5, false, -1}};
    for (const Case &c : cases) {
        std::vector<uint32_t> codes(c.count);
        // Code i is 100 + i, so the sixteenth must read 115 below.
        for (uint32_t i = 0; i < c.count; ++i)
            codes[i] = 100 + i;
        SetHostReasons(codes);
        m.reasons->count = -1;
        m.watch->watched = c.watched ? widget : nullptr;
        RunReasonsCall(1, 2, record, 7);
        Expect(m.reasons->count == c.expectCount, "%u codes (watched %d) to give count %d, found %d", c.count,
               c.watched, c.expectCount, m.reasons->count);
        // Only the rows with 20 and 64 codes get here, so index 15 is always filled.
        if (c.expectCount > 0)
            Expect(m.reasons->codes[0] == 100 && m.reasons->codes[15] == 115, "the first 16 codes copied");
    }
}

SCENARIO(patch_loading_differs)
{
    LaySimEngineImports(LoadSimEngine());
    LayLoadingScreenBuilder(HostBytes::Different);
    // Taken before the add-on loads, and wider than the five bytes a patch of the builder
    // replaces.
    std::vector<uint8_t> before = BytesAt(Address(SITE_LOADING_SCREEN_BUILDER), 8);
    LoadAddon(ctx);
    // This is the last line of the expected log, so waiting for it keeps the comparison from
    // seeing a half written one. The differing builder costs only its own patch: the tick, match
    // start and match end hooks are still installed.
    WaitForLine(InWork(ctx, L"MatchState.log"), "sim hooks installed: ", 10000);
    ExpectLog(InWork(ctx, L"MatchState.log"),
              {"match core v2: match state for the cooldown numbers (no clock, no Direct3D)",
               "match end hooks: game over yes, end of scripts yes", "loading screen builder differs at 004A08F3",
               "sim hooks installed: tick yes, match start yes, match end yes"});
    Expect(BytesAt(Address(SITE_LOADING_SCREEN_BUILDER), 8) == before, "the builder untouched");
}

// What each mechanism accepts and refuses, and -1 where the place cannot be made writable.
SCENARIO(patch_mechanisms)
{
    HMODULE addon = LoadAddon(ctx);
    Mechanisms m = FindMechanisms(ctx, addon);
    uint32_t previous = 0;
    // Only the address matters, since this scenario runs none of the places it hooks.
    const void *hook = reinterpret_cast<const void *>(MakeSiblingHook()->entry);

    LaySetProgress(HostBytes::Different);
    std::vector<uint8_t> different = BytesAt(Address(SITE_SET_PROGRESS), 9);
    Expect(PatchSetProgress(m, Address(SITE_SET_PROGRESS)) == 0, "SetProgress with another ninth byte refused");
    Expect(BytesAt(Address(SITE_SET_PROGRESS), 9) == different, "and left as it was");

    uint32_t menuUpdate = Address(HOST_MENU_FRAME_UPDATE);
    // Chained slots: the expected value, a sibling's hook, and other code of the game.
    LayWord(Address(SITE_MENU_BUTTON_FRAME), menuUpdate);
    Expect(m.chainedSlotHook(Address(SITE_MENU_BUTTON_FRAME), menuUpdate, hook, &previous) == 1 &&
               previous == menuUpdate && ReadWord(Address(SITE_MENU_BUTTON_FRAME)) == reinterpret_cast<uint32_t>(hook),
           "a chained slot holding the expected value hooked");
    // A second sibling, so that its entry differs from the hook being installed. The chained
    // mechanism hands that entry back as the previous value, where the strict one further down
    // refuses the very same content.
    SiblingHook *sibling = MakeSiblingHook();
    LayWord(Address(SITE_VP_PANEL_FRAME), sibling->entry);
    Expect(m.chainedSlotHook(Address(SITE_VP_PANEL_FRAME), menuUpdate, hook, &previous) == 1 &&
               previous == sibling->entry,
           "a chained slot holding a sibling's hook chained behind it");
    // An address in the game's code but 0x40 past the expected function: a chained slot takes the
    // expected value or a sibling's hook, not just any code.
    uint32_t otherCode = Address(HOST_MINIMAP_FRAME_UPDATE) + 0x40;
    LayWord(Address(SITE_MINIMAP_FRAME), otherCode);
    Expect(m.chainedSlotHook(Address(SITE_MINIMAP_FRAME), Address(HOST_MINIMAP_FRAME_UPDATE), hook, &previous) == 0 &&
               ReadWord(Address(SITE_MINIMAP_FRAME)) == otherCode,
           "a chained slot holding other code of the game refused");

    // Strict slots: only the expected value.
    LayWord(Address(SITE_ABILITY_BUTTON_UPDATE), sibling->entry);
    Expect(m.slotHook(Address(SITE_ABILITY_BUTTON_UPDATE), Address(HOST_ABILITY_BUTTON_UPDATE), hook, &previous) == 0 &&
               ReadWord(Address(SITE_ABILITY_BUTTON_UPDATE)) == sibling->entry,
           "a strict slot holding a sibling's hook refused");
    LayWord(Address(SITE_ABILITY_BUTTON_UPDATE), Address(HOST_ABILITY_BUTTON_UPDATE));
    Expect(m.slotHook(Address(SITE_ABILITY_BUTTON_UPDATE), Address(HOST_ABILITY_BUTTON_UPDATE), hook, &previous) == 1 &&
               previous == Address(HOST_ABILITY_BUTTON_UPDATE),
           "a strict slot holding the expected value hooked");
    // Address 0x10 lies in the lowest pages, which are never mapped. The answer must be 0 rather
    // than -1 or a crash: the slot is read before anything is made writable.
    Expect(m.slotHook(0x10, 0, hook, &previous) == 0, "an unreadable slot refused");

    // Places that hold what is expected but cannot be made writable.
    uint32_t expectedSlot = Address(HOST_GLOBAL_BUTTON_UPDATE);
    uint8_t *slotCopy = ReadOnlyCopy(&expectedSlot, 4);
    DWORD old;
    // Checks the ground the next tests stand on: if this memory could be made writable, an answer
    // of -1 would prove nothing.
    Expect(!VirtualProtect(slotCopy, 4, PAGE_READWRITE, &old), "read-only section memory that stays read-only");
    Expect(m.slotHook(reinterpret_cast<uint32_t>(slotCopy), expectedSlot, hook, &previous) == -1,
           "-1 for a strict slot that cannot be made writable");
    Expect(m.chainedSlotHook(reinterpret_cast<uint32_t>(slotCopy), expectedSlot, hook, &previous) == -1,
           "-1 for a chained slot that cannot be made writable");
    const HostProfileRow &progress = HostProfileEntry(SITE_SET_PROGRESS);
    uint8_t *codeCopy = ReadOnlyCopy(progress.bytes, progress.length);
    // A recognisable value, to show that the failed patch stored nothing.
    uint32_t trampoline = 0x5A5A5A5A;
    Expect(m.inlinePatch(reinterpret_cast<uint32_t>(codeCopy), progress.bytes, progress.length, m.setProgressStub, 64,
                         &trampoline) == -1 && trampoline == 0x5A5A5A5A,
           "-1 for code that cannot be made writable, the trampoline variable untouched");
    const HostProfileRow &call = HostProfileEntry(SITE_REASONS_CALL);
    uint8_t *callCopy = ReadOnlyCopy(call.bytes, call.length);
    // The displacement is relative, so the copied call leads somewhere else: a copy 0x100 higher
    // aims 0x100 higher. Passing the copy's own target satisfies the content check and leaves the
    // write protection as the only reason to fail.
    uint32_t callTarget = JumpTarget(reinterpret_cast<uint32_t>(callCopy));
    Expect(m.callRedirect(reinterpret_cast<uint32_t>(callCopy), callTarget, m.reasonsStub) == -1,
           "-1 for a call that cannot be made writable");
    Expect(std::memcmp(slotCopy, &expectedSlot, 4) == 0 && std::memcmp(codeCopy, progress.bytes, 9) == 0 &&
               std::memcmp(callCopy, call.bytes, 5) == 0,
           "the read-only places unchanged");
    // This scenario never lays the reasons call, so the site does not hold it.
    Expect(m.callRedirect(Address(SITE_REASONS_CALL), Address(HOST_REASONS), m.reasonsStub) == 0,
           "a call site without the call refused");
}

// A host thread runs through a site in a tight loop while the site is patched and restored
// again and again: it never crashes and every call ends in the host's code, through the
// stub or not.
SCENARIO(patch_live)
{
    // Loaded before the host's code is laid, the reverse of patch_stubs, so that the patching is
    // left to the rounds below.
    HMODULE addon = LoadAddon(ctx);
    // Static because the thread function sits in a local class, which can use the static variables
    // around it but not the automatic ones.
    static Mechanisms m = FindMechanisms(ctx, addon);
    static uint8_t widget[kWidgetSize];
    static uint32_t record[2];
    static volatile long stop, loops;
    const std::string which = ctx.variant;
    uint32_t site;
    if (which == "set_progress") {
        LaySetProgress();
        site = Address(SITE_SET_PROGRESS);
        *m.watch = UpdateWatch{widget, 0, -1.0f, 0.0f};
    } else if (which == "reasons") {
        LayReasons();
        SetHostReasons({0xD});
        site = Address(SITE_REASONS_CALL);
    } else if (which == "loading_screen") {
        LayLoadingScreenBuilder();
        site = Address(SITE_LOADING_SCREEN_BUILDER);
    } else {
        Fail("unknown site %s", which.c_str());
    }
    static std::string runner;
    // Set before the thread starts and not changed afterwards, so the thread can read it without a
    // lock.
    runner = which;
    struct Runner {
        static DWORD WINAPI Run(void *)
        {
            while (!stop) {
                // The share runs from 0.25 to 0.74 in steps of 0.01 and then starts over.
                if (runner == "set_progress")
                    RunSetProgress(widget, 0.25f + (loops % 50) / 100.0f);
                else if (runner == "reasons")
                    RunReasonsCall(1, 2, record, 3);
                else
                    RunLoadingScreenBuilder();
                InterlockedIncrement(&loops);
            }
            return 0;
        }
    };
    // Must be taken before the first round, while the site still holds the host's bytes; every
    // restore and every comparison uses this copy.
    std::vector<uint8_t> original = BytesAt(site, which == "set_progress" ? 9 : 5);
    HANDLE thread = CreateThread(nullptr, 0, Runner::Run, nullptr, 0, nullptr);
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        int result;
        if (which == "set_progress")
            result = PatchSetProgress(m, site);
        else if (which == "reasons")
            result = RedirectReasons(m);
        else
            result = m.inlinePatch(site, original.data(), 5, m.loadingScreenStub, 16, m.loadingScreenTrampoline);
        Expect(result == 1, "round %d: the site patched", round);
        // Waits for three finished runs. The first may have begun before the patch, but with a
        // single runner thread the other two began after it and went through the patched site. The
        // wait after the restore does the same for the host's own bytes.
        long mark = loops;
        while (loops - mark < 3)
            Sleep(0);
        if (which == "reasons")
            UnredirectCall(site, original);
        else
            Unpatch(site, original);
        Expect(BytesAt(site, original.size()) == original, "round %d: the site restored", round);
        mark = loops;
        while (loops - mark < 3)
            Sleep(0);
    }
    stop = 1;
    // Once the thread has ended, neither counter moves any more, so the comparison below sees a
    // consistent pair.
    WaitForSingleObject(thread, INFINITE);
    Note("%ld calls through the site during %d patches", loops, kRounds);
    // The watch counts only calls that pass the SetProgress stub, so a count between 0 and all
    // loops proves that both ways were taken. The other two sites have no such counter here.
    if (which == "set_progress")
        Expect(m.watch->calls > 0 && m.watch->calls < loops, "calls both through the stub (%d) and past it (%ld)",
               m.watch->calls, loops - m.watch->calls);
}

// A launcher that frees the library once it has started: the hooks, patches, published record
// and hook thread that point into it go on working, the game goes on ticking and drawing.
SCENARIO(patch_unload)
{
    HMODULE addon = StartRechargeHost(ctx);
    SquadOnHud &host = StartSquadOnHud();
    // Each call gives up one reference to the library; three are more than a single load holds.
    for (int i = 0; i < 3; ++i)
        FreeLibrary(addon);
    // GetModuleHandleW takes no reference of its own, so the check does not keep the library
    // loaded.
    Expect(GetModuleHandleW(L"Quellin.dll") == addon, "the library still loaded after FreeLibrary");

    UseAbility(host.squad, kFirstAbility);
    // Of the 150 ticks 120 remain, so about 12 seconds must be shown. With the ten ticks of
    // StartSquadOnHud the record must have counted 40.
    host.hud.PlayTicks(host.world, 30);
    ExpectNumber(0, "after FreeLibrary");
    Expect(PublishedRecord()->tickCount() == 40, "40 ticks counted through the published record, found %d",
           PublishedRecord()->tickCount());
    RunLoadingScreenBuilder();
}

// A host object whose field lies in a guard page (as the guard page of a thread's stack): the
// add-on refuses it without touching the page, whose guard stays set; the game goes on.
SCENARIO(patch_guard_page)
{
    StartRechargeHost(ctx);
    SquadOnHud &host = StartSquadOnHud();
    // Button 0's widget again, its identification path the first bytes of a guard page.
    auto *pages = static_cast<uint8_t *>(VirtualAlloc(nullptr, 0x2000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    // Placed so that the identification path starts exactly at pages + 0x1000, while everything
    // before it stays in the ordinary first page.
    uint8_t *widget = pages + 0x1000 - kWidgetIdentification;
    std::memcpy(widget, ButtonWidget(0), kButtonWidgetSize);
    DWORD old;
    // The guard is set only after the copy, since writing through it would raise the guard
    // exception and clear it.
    Expect(VirtualProtect(pages + 0x1000, 0x1000, PAGE_READWRITE | PAGE_GUARD, &old), "a guard page");
    const uint32_t widgetAddress = reinterpret_cast<uint32_t>(widget);
    // From here on the control of button 0 leads to the copy; button 1 keeps its own widget and
    // serves as the control sample.
    std::memcpy(ButtonControl(0) + kControlWidget, &widgetAddress, 4);

    ClearMovieCalls(TheHudMovie());
    UseAbility(host.squad, kFirstAbility);
    UseAbility(host.squad, kSecondAbility);
    host.hud.PlayTicks(host.world, 20);
    Expect(CallsOnButton(0) == 0, "no command for the button whose path lies in the guard page, found %zu",
           CallsOnButton(0));
    ExpectNumber(1, "beside it");
    MEMORY_BASIC_INFORMATION info;
    // VirtualQuery reads the page's attributes without touching the page. The first access to a
    // guard page clears PAGE_GUARD, so finding it still set proves that nobody read the field, not
    // even under an exception handler.
    VirtualQuery(pages + 0x1000, &info, sizeof info);
    Expect(info.Protect == (PAGE_READWRITE | PAGE_GUARD), "the guard page still guarded, found protection %08lX",
           info.Protect);
}
