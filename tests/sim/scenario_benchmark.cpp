// Benchmark figures of the recharge numbers on a steady simulated HUD (scripts/benchmark.sh):
// movie commands per button update and per second of game time, heap allocations on the
// hooked paths, the readability probes of host memory per button update and their time. It
// prints; the only checks are that the HUD played.
#include <cstdio>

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

} // namespace

SCENARIO(benchmark_hud)
{
    HMODULE addon = StartRechargeHost(ctx, "", nullptr, true);
    CountAllocationsOf(addon);
    std::vector<uint32_t> abilities;
    for (uint32_t i = 0; i < kAbilityButtons; ++i) {
        DefineAbility(200 + i, 300 + 40 * static_cast<int>(i));
        abilities.push_back(200 + i);
    }
    int squad = AddSquad(1, 0x777, abilities);
    for (int button = 0; button < kGlobalButtons; ++button) {
        DefineAbility(300 + button, 500 + 60 * button);
        SetGlobalAbility(button, 0, 0x50, 300 + button);
    }
    SelectSquad(squad);
    static World world;
    HostSimulatePre(world);
    HudThread hud;
    hud.PlayTicks(world, 20);

    constexpr int kFrames = 200;
    constexpr int kButtons = kAbilityButtons + kGlobalButtons;
    ClearMovieCalls(TheHudMovie());
    hud.Frames(kFrames);
    double idle = static_cast<double>(MovieCalls(TheHudMovie()).size()) / (kFrames * kButtons);
    Note("no recharge, %d frames of all 24 buttons: %.3f movie commands per button update (goal 0)", kFrames, idle);

    for (int i = 0; i < 8; ++i)
        UseAbility(squad, abilities[i]);
    for (int button = 0; button < 4; ++button)
        UseGlobalAbility(button);
    hud.PlayTicks(world, 5);
    ClearMovieCalls(TheHudMovie());
    hud.Frames(kFrames);
    double steady = static_cast<double>(MovieCalls(TheHudMovie()).size()) / (kFrames * kButtons);
    Note("12 numbers shown, %d frames within one tick: %.3f movie commands per button update (goal 0)", kFrames,
         steady);
    ReportProbes(ctx, addon, hud, kFrames, kButtons);

    ResetAllocationCount();
    ClearMovieCalls(TheHudMovie());
    constexpr int kSeconds = 60;
    long visibleSeconds = 0;
    for (int second = 0; second < kSeconds; ++second) {
        hud.PlayTicks(world, 10, 2);
        for (int button = 0; button < kAbilityButtons; ++button)
            visibleSeconds += ShownSeconds(button) > 0;
        for (int button = 0; button < kGlobalButtons; ++button)
            visibleSeconds += ShownGlobalSeconds(button) > 0;
    }
    size_t commands = MovieCalls(TheHudMovie()).size();
    size_t texts = CountCalls("Receive_SetText", "");
    Note("a minute of game time, 2 frames per tick: %.2f movie commands per second, %.2f of them texts, for %.2f "
         "numbers visible on average (goal: one text per visible number and second)",
         static_cast<double>(commands) / kSeconds, static_cast<double>(texts) / kSeconds,
         static_cast<double>(visibleSeconds) / kSeconds);
    Note("heap allocations by the add-on during that minute: %ld (goal 0)", AllocationsCounted());
    Expect(hud.FramesRun() > kFrames * 2, "the HUD to have played");
}
