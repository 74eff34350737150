#include "clock/show_clock.h"

#include <windows.h>

#include "clock/clock_frame.h"
#include "clock/clock_settings.h"
#include "clock/clock_settings_file.h"
#include "clock/clock_slot_lines.h"
#include "patch/host_profile.h"
#include "patch/memory_probe.h"
#include "patch/patch_mechanisms.h"
#include "startup/text_log.h"

namespace {

// Goes from 0 to 1 and never back, even when a slot refuses its hook, so a refused slot is not
// tried again.
LONG g_clockHooksInstalled;

struct ClockSlot {
    HostRow site;
    const void *hook;
};

// Indexed by ClockHost, like g_clockFramePrevious and the log line table.
const ClockSlot kClockSlots[kClockHostCount] = {
    {SITE_MENU_BUTTON_FRAME, reinterpret_cast<const void *>(MenuButtonFrameHook)},
    {SITE_VP_PANEL_FRAME, reinterpret_cast<const void *>(VictoryPanelFrameHook)},
    {SITE_MINIMAP_FRAME, reinterpret_cast<const void *>(MinimapFrameHook)},
};

uint32_t SlotValue(uint32_t slot)
{
    const void *place = reinterpret_cast<const void *>(slot);
    return IsReadable(place, 4) ? *static_cast<const volatile uint32_t *>(place) : 0;
}

void HookClockSlot(ClockHost host)
{
    const HostProfileRow &site = HostProfileEntry(kClockSlots[host].site);
    int result =
        InstallChainedSlotHook(site.address, site.value, kClockSlots[host].hook, &g_clockFramePrevious[host]);
    char line[160];
    // The slot is read back only after a refusal, where the line can show what stood there instead
    // of the expected value.
    FormatClockSlotLine(line, sizeof line, host, result, g_clockFramePrevious[host], site.value, site.address,
                        result == 1 ? 0 : SlotValue(site.address));
    MatchLogWrite("%s", line);
}

// The line of a later request whose read found the file not readable: the values in force stay.
void SayNotRead(SettingsFileLook look, const SettingsFileFound &found)
{
    SettingsFileAction action = look == SettingsFileLook::Locked     ? SettingsFileAction::SayLocked
                                : look == SettingsFileLook::TooLarge ? SettingsFileAction::SayTooLarge
                                                                     : SettingsFileAction::Keep;
    char line[160];
    if (SettingsFileNotReadLine(line, sizeof line, "Orvane.ini", action, found))
        MatchLogWrite("%s", line);
}

// The values handed over put in force and, the first time the clock is enabled, the three
// forms hooked. No frame runs yet, so the values are in force at once.
void Decide()
{
    TakeHandedClockSettings();
    UseClockSettings(TopFallbackActive());
    if (!g_clockSettings.enabled) {
        MatchLogWrite("the clock is off (Enabled=0 in Orvane.ini): nothing hooked; set Enabled=1 and start the game "
                      "again");
        return;
    }
    if (InterlockedExchange(&g_clockHooksInstalled, 1) != 0)
        return;
    for (int host = 0; host < kClockHostCount; ++host)
        HookClockSlot(static_cast<ClockHost>(host));
}

// One decision at a time: a request while another decides (or waits for the file) only hands
// its values over, and the one deciding decides again on them.
volatile LONG g_deciding;

bool TakeDecision()
{
    return InterlockedCompareExchange(&g_deciding, 1, 0) == 0;
}

void DecideWhileHanded()
{
    do {
        Decide();
        InterlockedExchange(&g_deciding, 0);
    } while (InterlockedCompareExchange(&g_clockHooksInstalled, 0, 0) == 0 && ClockSettingsHandedSinceTaken() &&
             TakeDecision());
}

// An Orvane.ini another program held at the first request: looked at again until it is read or
// the wait is over, and only then is anything decided, so that Enabled=0 in it hooks nothing.
DWORD WINAPI WaitForClockSettings(void *)
{
    DWORD started = GetTickCount();
    SettingsFileFound found;
    SettingsFileLook look;
    uint32_t waited;
    do {
        Sleep(kStartRetryMs);
        look = ReadClockSettingsFile(&found);
        waited = GetTickCount() - started;
    } while (StartLookAgain(look, waited));
    HandDefaultClockSettings();
    char line[200];
    if (StartReadLine(line, sizeof line, "Orvane.ini", look, found, waited))
        MatchLogWrite("%s", line);
    DecideWhileHanded();
    return 0;
}

} // namespace

void ShowClock()
{
    bool first = !ClockSettingsHanded();
    SettingsFileFound found;
    SettingsFileLook look = ReadClockSettingsFile(&found);
    MatchLogWrite("the clock of an older Orvane.dll, shown by the match core of another add-on");
    if (!first)
        SayNotRead(look, found);
    // Hooked once, the frames take what was read at their next frame, as an edit they found
    // themselves, and follow edits of Enabled.
    if (InterlockedCompareExchange(&g_clockHooksInstalled, 0, 0) != 0 || !TakeDecision())
        return;
    if (first && StartLookAgain(look, 0)) {
        HANDLE thread = CreateThread(nullptr, 0, WaitForClockSettings, nullptr, 0, nullptr);
        if (thread) {
            CloseHandle(thread);
            return;
        }
    }
    if (first) {
        HandDefaultClockSettings();
        char line[200];
        if (StartReadLine(line, sizeof line, "Orvane.ini", look, found, 0))
            MatchLogWrite("%s", line);
    }
    DecideWhileHanded();
}
