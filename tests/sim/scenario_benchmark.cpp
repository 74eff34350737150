// Benchmark figures of the recharge numbers on a steady simulated HUD (scripts/benchmark.sh):
// movie commands per button update and per second of game time (with TenthsSeconds, the texts
// within the last seconds and above them per visible number), the existence checks of the
// shown copies per second, heap allocations on the hooked paths, the readability probes of
// host memory per button update and their time. It prints; the only checks are that the HUD
// played.
#include <cstdio>
#include <map>

#include "import_counters.h"
#include "hud_global_buttons.h"
#include "module_imports.h"
#include "recharge_host.h"

using namespace sim;

namespace {

// The add-on's calls of the system's probes and memory queries.
volatile long g_badReadPtr, g_badStringPtr, g_virtualQuery;

BOOL WINAPI CountedIsBadReadPtr(const void *address, UINT_PTR size)
{
    InterlockedIncrement(&g_badReadPtr);
    return IsBadReadPtr(address, size);
}

BOOL WINAPI CountedIsBadStringPtrW(LPCWSTR text, UINT_PTR size)
{
    InterlockedIncrement(&g_badStringPtr);
    return IsBadStringPtrW(text, size);
}

SIZE_T WINAPI CountedVirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T size)
{
    InterlockedIncrement(&g_virtualQuery);
    return VirtualQuery(address, info, size);
}

double MicrosecondsSince(const LARGE_INTEGER &start)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1e6 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The time of one readability probe of a host object the add-on reads every frame, and the
// probes a button update makes: the probe's cost per button update.
void ReportProbes(const Context &ctx, HMODULE addon, HudThread &hud, int frames, int buttons)
{
    auto isReadable = AddonFunction<bool (*)(const void *, size_t)>(ctx, addon, "IsReadable(void const*, unsigned int)");
    const void *object = TheHudMovie();
    constexpr int kProbes = 200000;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    int readable = 0;
    for (int i = 0; i < kProbes; ++i)
        readable += isReadable(object, 16);
    double perProbe = MicrosecondsSince(start) * 1000.0 / kProbes;
    Expect(readable == kProbes, "the movie object readable");
    QueryPerformanceCounter(&start);
    MEMORY_BASIC_INFORMATION info;
    for (int i = 0; i < kProbes / 10; ++i)
        VirtualQuery(object, &info, sizeof info);
    double perQuery = MicrosecondsSince(start) * 10000.0 / kProbes;

    RedirectImport(addon, "IsBadReadPtr", reinterpret_cast<void *>(CountedIsBadReadPtr));
    RedirectImport(addon, "IsBadStringPtrW", reinterpret_cast<void *>(CountedIsBadStringPtrW));
    RedirectImport(addon, "VirtualQuery", reinterpret_cast<void *>(CountedVirtualQuery));
    g_badReadPtr = g_badStringPtr = g_virtualQuery = 0;
    QueryPerformanceCounter(&start);
    hud.Frames(frames);
    double perUpdate = MicrosecondsSince(start) / (frames * buttons);
    const double updates = frames * buttons;
    double probes = (g_badReadPtr + g_badStringPtr) / updates;
    Note("readability probes per button update: %.2f (IsBadReadPtr %.2f, IsBadStringPtrW %.2f), memory queries "
         "%.3f; one probe of a host object %.0f ns (one memory query %.0f ns): about %.2f us of probes per button "
         "update (the whole update with the simulated host: %.1f us)",
         probes, g_badReadPtr / updates, g_badStringPtr / updates, g_virtualQuery / updates, perProbe, perQuery,
         probes * perProbe / 1000.0, perUpdate);
}

// The recharges of the benchmark's HUD: eight abilities of one squad (30 to 58 s) and four
// global abilities (50 to 68 s), all used at once.
struct BenchmarkHud {
    int squad = -1;
    std::vector<uint32_t> abilities;
    World world;
    HudThread hud;

    void UseAll()
    {
        for (int i = 0; i < 8; ++i)
            UseAbility(squad, abilities[i]);
        for (int button = 0; button < 4; ++button)
            UseGlobalAbility(button);
    }
};

BenchmarkHud &StartBenchmarkHud()
{
    static BenchmarkHud bench;
    for (uint32_t i = 0; i < kAbilityButtons; ++i) {
        DefineAbility(200 + i, 300 + 40 * static_cast<int>(i));
        bench.abilities.push_back(200 + i);
    }
    bench.squad = AddSquad(1, 0x777, bench.abilities);
    for (int button = 0; button < kGlobalButtons; ++button) {
        DefineAbility(300 + button, 500 + 60 * button);
        SetGlobalAbility(button, 0, 0x50, 300 + button);
    }
    SelectSquad(bench.squad);
    HostSimulatePre(bench.world);
    bench.hud.PlayTicks(bench.world, 20);
    return bench;
}

// A minute of game time at 2 frames per tick: the commands, their texts, the existence checks
// of the shown copies (and the wall time the minute took, by which they go), the numbers
// visible on average, the numbers that moved into the copy for the last seconds (crossings) and
// those hidden there at the end of their recharge, and the copies made; of the texts and the
// numbers visible (on average over the ticks), those in tenths.
struct Minute {
    size_t commands = 0, texts = 0, checks = 0, crossings = 0, endsInSoon = 0, copies = 0, textsInTenths = 0;
    double visible = 0, wallSeconds = 0, visibleEachTick = 0, visibleInTenths = 0;
};

// The numbers visible now: all of them, and those in tenths.
void CountVisible(long &visible, long &inTenths)
{
    for (int button = 0; button < kAbilityButtons + kGlobalButtons; ++button) {
        ShownNumber shown = button < kAbilityButtons ? ShownOnButton(button) : ShownOnGlobalButton(button - kAbilityButtons);
        visible += shown.seconds > 0;
        inTenths += shown.tenths > 0;
    }
}

Minute PlayMinute(BenchmarkHud &bench)
{
    ClearMovieCalls(TheHudMovie());
    constexpr int kSeconds = 60;
    long visibleSeconds = 0, visibleTicks = 0, inTenthsTicks = 0, inTenthsSeconds = 0;
    DWORD start = GetTickCount();
    for (int second = 0; second < kSeconds; ++second) {
        for (int tick = 0; tick < 10; ++tick) {
            bench.hud.PlayTicks(bench.world, 1, 2);
            CountVisible(visibleTicks, inTenthsTicks);
        }
        CountVisible(visibleSeconds, inTenthsSeconds);
    }
    Minute minute;
    minute.wallSeconds = (GetTickCount() - start) / 1000.0;
    for (const MovieCall &call : MovieCalls(TheHudMovie())) {
        ++minute.commands;
        minute.texts += call.name == "Receive_SetText";
        minute.textsInTenths += call.name == "Receive_SetText" && call.args.size() == 2 &&
                                call.args[1].text.find('.') != std::string::npos;
        minute.checks += call.name == "Receive_DoesInstanceExist";
        minute.copies += call.name == "Receive_DuplicateMovieClip";
        bool soonCopy = call.name == "Receive_SetVisible" && call.args.size() == 2 &&
                        call.args[0].text.find(".ov_cd_soon") != std::string::npos;
        minute.crossings += soonCopy && call.args[1].boolean;
        minute.endsInSoon += soonCopy && !call.args[1].boolean;
    }
    minute.visible = static_cast<double>(visibleSeconds) / kSeconds;
    minute.visibleEachTick = static_cast<double>(visibleTicks) / (kSeconds * 10);
    minute.visibleInTenths = static_cast<double>(inTenthsTicks) / (kSeconds * 10);
    return minute;
}

// Frames paced at 60 a second for `ms`: the seconds they took, and the frames run.
double PlayAtSixtyFrames(BenchmarkHud &bench, DWORD ms, long *frames)
{
    long before = bench.hud.FramesRun();
    DWORD start = GetTickCount();
    bench.hud.StartFreeRunning(16);
    Sleep(ms);
    bench.hud.StopFreeRunning();
    *frames = bench.hud.FramesRun() - before;
    return (GetTickCount() - start) / 1000.0;
}

void NoteMinute(const char *what, const Minute &minute)
{
    Note("%s: %.2f movie commands per second, %.2f of them texts and %.2f existence checks of the shown copies "
         "(%zu in the %.1f s of wall time the minute took: goal at most one per shown copy every 3 s), for %.2f "
         "numbers visible on average (goal: one text per visible number and second)",
         what, minute.commands / 60.0, minute.texts / 60.0, minute.checks / 60.0, minute.checks, minute.wallSeconds,
         minute.visible);
}

// Frames paced at 60 a second for 7 s while the numbers stand, all of them made in one frame:
// the checks that their copies are still there, a second, how close two come (in one frame
// they would be a few milliseconds apart) and how close two of one copy; the other commands.
void ReportCopyChecks(BenchmarkHud &bench, int buttons)
{
    int shown = 0;
    for (int button = 0; button < kAbilityButtons; ++button)
        shown += ShownSeconds(button) > 0;
    for (int button = 0; button < kGlobalButtons; ++button)
        shown += ShownGlobalSeconds(button) > 0;
    ClearMovieCalls(TheHudMovie());
    long frames = 0;
    double seconds = PlayAtSixtyFrames(bench, 7000, &frames);
    double updates = static_cast<double>(frames) * buttons;
    std::map<std::string, DWORD> lastOfCopy;
    DWORD last = 0, closest = 0xFFFFFFFFu, closestOfCopy = 0xFFFFFFFFu;
    size_t checks = 0, others = 0;
    for (const MovieCall &call : MovieCalls(TheHudMovie())) {
        if (call.name != "Receive_DoesInstanceExist") {
            ++others;
            continue;
        }
        if (checks++ > 0 && call.ms - last < closest)
            closest = call.ms - last;
        last = call.ms;
        auto copy = lastOfCopy.find(call.args[0].text);
        if (copy != lastOfCopy.end() && call.ms - copy->second < closestOfCopy)
            closestOfCopy = call.ms - copy->second;
        lastOfCopy[call.args[0].text] = call.ms;
    }
    Note("%d numbers shown, all made in one frame, frames of all 24 buttons paced at 60 per second for %.1f s: %.2f "
         "existence checks of their copies per second (goal at most one per shown copy every 3 s, %.2f), the "
         "closest two %lu ms apart (goal at least 50: never two in one frame), two of one copy %lu ms apart (goal at "
         "least 3000); %.3f other movie commands per button update (goal 0)",
         shown, seconds, checks / seconds, shown / 3.0, static_cast<unsigned long>(closest),
         static_cast<unsigned long>(closestOfCopy), updates > 0 ? others / updates : 0.0);
    Expect(updates > 0 && shown == 12, "the HUD to have played with the 12 numbers, %d shown", shown);
}

// Frames paced at 60 a second for 5 s: the file attribute queries a second.
void ReportFileQueries(BenchmarkHud &bench)
{
    ResetFileAttributeQueryCount();
    long frames = 0;
    double seconds = PlayAtSixtyFrames(bench, 5000, &frames);
    Note("frames of all 24 buttons paced at 60 per second for %.1f s (%.0f frames per second ran): %.2f file "
         "attribute queries of Quellin.ini per second (goal at most 1; %.2f of all files)",
         seconds, frames / seconds, QuellinIniQueriesCounted() / seconds, FileAttributeQueriesCounted() / seconds);
    Expect(frames > 0, "the HUD to have played");
}

// TenthsSeconds=3: the texts a second of game time within the last three seconds and above
// them, against the numbers visible in each.
void ReportTenths(BenchmarkHud &bench)
{
    bench.UseAll();
    bench.hud.PlayTicks(bench.world, 5);
    ResetAllocationCount();
    Minute minute = PlayMinute(bench);
    NoteMinute("TenthsSeconds=3, a minute of game time, 2 frames per tick", minute);
    double inTenths = minute.textsInTenths / 60.0, above = (minute.texts - minute.textsInTenths) / 60.0;
    double visibleAbove = minute.visibleEachTick - minute.visibleInTenths;
    Note("in the last three seconds: %.2f texts per second of game time for %.2f numbers visible in tenths on "
         "average, %.2f per number (goal 10: one a tenth of game time); above them: %.2f texts per second for %.2f "
         "numbers visible in whole seconds, %.2f per number (goal 1, each number's first text on top)",
         inTenths, minute.visibleInTenths, minute.visibleInTenths > 0 ? inTenths / minute.visibleInTenths : 0.0,
         above, visibleAbove, visibleAbove > 0 ? above / visibleAbove : 0.0);
    Note("heap allocations by the add-on during that minute: %ld (goal 0)", AllocationsCounted());
    Expect(minute.textsInTenths > 0, "numbers in tenths shown");
}

} // namespace

// The defaults: Quellin.ini holds nothing. "soon": SoonSeconds=5, measured in a minute after a
// first round of recharges made every copy. "tenths": TenthsSeconds=3.
SCENARIO(benchmark_hud)
{
    bool soon = ctx.variant == "soon";
    const char *settings = soon ? "SoonSeconds=5\r\n" : ctx.variant == "tenths" ? "TenthsSeconds=3\r\n" : "";
    HMODULE addon = StartRechargeHost(ctx, settings, nullptr, true);
    CountAllocationsOf(addon);
    BenchmarkHud &bench = StartBenchmarkHud();
    constexpr int kFrames = 200;
    constexpr int kButtons = kAbilityButtons + kGlobalButtons;

    if (ctx.variant == "tenths") {
        ReportTenths(bench);
        return;
    }
    if (soon) {
        bench.UseAll();
        bench.hud.PlayTicks(bench.world, 700);
        Expect(ShownSeconds(0) == 0 && ShownGlobalSeconds(0) == 0, "the first round of recharges over");
        bench.UseAll();
        bench.hud.PlayTicks(bench.world, 5);
        ResetAllocationCount();
        Minute minute = PlayMinute(bench);
        // Beyond one text per number and second: the hide at the end of each recharge, and the
        // crossings' own commands.
        size_t forCrossings = minute.commands - minute.texts - minute.checks - minute.endsInSoon;
        NoteMinute("SoonSeconds=5, a minute of game time, 2 frames per tick", minute);
        Note("%zu crossings into the last seconds: %zu commands beyond the texts and the %zu hides at the end of a "
             "recharge, %.2f per crossing (goal at most 3, the crossing's text counted among the texts); %zu copies "
             "made (goal 0: each copy made once per button and movie)",
             minute.crossings, forCrossings, minute.endsInSoon,
             minute.crossings ? static_cast<double>(forCrossings) / minute.crossings : 0.0, minute.copies);
        Note("heap allocations by the add-on during that minute: %ld (goal 0)", AllocationsCounted());
        ReportFileQueries(bench);
        return;
    }

    ClearMovieCalls(TheHudMovie());
    bench.hud.Frames(kFrames);
    double idle = static_cast<double>(MovieCalls(TheHudMovie()).size()) / (kFrames * kButtons);
    Note("no recharge, %d frames of all 24 buttons: %.3f movie commands per button update (goal 0)", kFrames, idle);

    bench.UseAll();
    bench.hud.PlayTicks(bench.world, 5);
    ClearMovieCalls(TheHudMovie());
    bench.hud.Frames(kFrames);
    double steady = static_cast<double>(CallsBesideChecks()) / (kFrames * kButtons);
    Note("12 numbers shown, %d frames within one tick: %.3f movie commands per button update beside the existence "
         "checks of the copies (goal 0)",
         kFrames, steady);
    ReportProbes(ctx, addon, bench.hud, kFrames, kButtons);
    ReportCopyChecks(bench, kButtons);

    ResetAllocationCount();
    Minute minute = PlayMinute(bench);
    NoteMinute("a minute of game time, 2 frames per tick", minute);
    Note("heap allocations by the add-on during that minute: %ld (goal 0)", AllocationsCounted());
    Expect(bench.hud.FramesRun() > kFrames * 2, "the HUD to have played");
}
