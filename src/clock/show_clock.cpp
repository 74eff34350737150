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

LONG g_clockHooksInstalled;

struct ClockSlot {
    HostRow site;
    const void *hook;
};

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
    FormatClockSlotLine(line, sizeof line, host, result, g_clockFramePrevious[host], site.value, site.address,
                        result == 1 ? 0 : SlotValue(site.address));
    MatchLogWrite("%s", line);
}

} // namespace

void ShowClock()
{
    ReadClockSettingsFile();
    MatchLogWrite("the clock of an older Orvane.dll, shown by the match core of another add-on");
    // Hooked once, the frames take what was read at their next frame, as an edit they found
    // themselves, and follow edits of Enabled.
    if (InterlockedCompareExchange(&g_clockHooksInstalled, 0, 0) != 0)
        return;
    // No frame runs yet: the values are in force at once.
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
