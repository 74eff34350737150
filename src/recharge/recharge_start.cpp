#include "recharge/recharge_start.h"

#include <windows.h>

#include "patch/feature_lines.h"
#include "patch/host_profile.h"
#include "patch/memory_probe.h"
#include "patch/patch_mechanisms.h"
#include "recharge/recharge_hooks.h"
#include "recharge/recharge_lock.h"
#include "recharge/recharge_patches.h"
#include "recharge/settings/settings_file_watch.h"
#include "recharge/settings/settings_in_force.h"
#include "startup/text_log.h"
#include "quellin_version.h"

namespace {

constexpr size_t kSetProgressTrampolineSize = 64;

// Without the SetProgress hook no number can be formed: the feature is off.
bool PatchSetProgress()
{
    const HostProfileRow &site = HostProfileEntry(SITE_SET_PROGRESS);
    int result = InstallInlinePatch(site.address, site.bytes, site.length, reinterpret_cast<const void *>(SetProgressStub),
                                    kSetProgressTrampolineSize, &g_setProgressTrampoline);
    char line[kFeatureLineChars];
    PlacedFeatureLine(line, sizeof line, FEATURE_SET_PROGRESS, result);
    RechargeLogWrite("%s", line);
    return RechargeNumbersPlaced(result);
}

// True when the global buttons get their exact seconds.
bool HookGlobalButtonUpdate()
{
    uint32_t slot = HostAddress(SITE_GLOBAL_BUTTON_UPDATE);
    bool ticksReadable = IsReadable(reinterpret_cast<const void *>(HostAddress(HOST_IMPORT_GLOBAL_TICKS)), 4);
    int result = ticksReadable ? InstallSlotHook(slot, HostAddress(HOST_GLOBAL_BUTTON_UPDATE),
                                                 reinterpret_cast<const void *>(OnGlobalButtonUpdate),
                                                 &g_globalUpdatePrevious)
                               : 0;
    bool hooked = GlobalButtonsExact(ticksReadable, result);
    char line[kFeatureLineChars];
    PlacedFeatureLine(line, sizeof line, FEATURE_GLOBAL_BUTTON_UPDATE, hooked ? 1 : 0);
    RechargeLogWrite("%s", line);
    return hooked;
}

// False when the slot differs: the reasons call then belongs to some other update.
bool HookAbilityButtonUpdate(bool globalExact)
{
    uint32_t slot = HostAddress(SITE_ABILITY_BUTTON_UPDATE);
    int result = InstallSlotHook(slot, HostAddress(HOST_ABILITY_BUTTON_UPDATE),
                                 reinterpret_cast<const void *>(OnAbilityButtonUpdate), &g_abilityUpdatePrevious);
    char line[kFeatureLineChars];
    if (AbilityButtonUpdateLine(line, sizeof line, result, globalExact))
        RechargeLogWrite("%s", line);
    return ReasonsCallTried(result);
}

void RedirectReasonsCall()
{
    uint32_t site = HostAddress(SITE_REASONS_CALL);
    int result = InstallCallRedirect(site, HostAddress(HOST_REASONS), reinterpret_cast<const void *>(ReasonsStub));
    char line[kFeatureLineChars];
    if (PlacedFeatureLine(line, sizeof line, FEATURE_REASONS_CALL, result))
        RechargeLogWrite("%s", line);
}

// What the start read of Quellin.ini, and how long it waited for a file another program held.
struct StartRead {
    const wchar_t *path;
    RechargeSettings settings;
    SettingsFileLook look;
    SettingsFileFound found;
    uint32_t waitedMs;
};
StartRead g_startRead;

// Once the file's values are known (or the wait for them is over): the banner, the line of a
// file that was not read at once, and the patches when the numbers are on.
void StartWith(const StartRead &read)
{
    PublishRechargeSettings(read.settings);
    RechargeLogWrite("Quellin " QUELLIN_VERSION " (%s): the numbers in the game's own button movie; every recharge per squad and "
                     "ability, only as the game shows it (reason 0xD / 0xE); no number, no sweep on a usable button",
                     read.settings.enabled ? "on"
                                           : "off, [Quellin] Enabled=0: nothing patched; set Enabled=1 and start the "
                                             "game again");
    char line[200];
    if (StartReadLine(line, sizeof line, "Quellin.ini", read.look, read.found, read.waitedMs))
        RechargeLogWrite("%s", line);
    // Nothing is patched, so no edit of the file can turn the numbers on.
    if (!read.settings.enabled)
        return;
    // Before the first patch: a host thread may enter a hook as soon as it is in place.
    InitRechargeLock();
    // Without it no hook is placed: the numbers stay off whatever the file says later.
    if (!PatchSetProgress())
        return;
    bool globalExact = HookGlobalButtonUpdate();
    if (HookAbilityButtonUpdate(globalExact))
        RedirectReasonsCall();
}

// A file another program held at the start: looked at again until it is read or the wait is
// over, and only then is anything decided, so that Enabled=0 in it leaves the game untouched.
DWORD WINAPI WaitForSettings(void *)
{
    StartRead &read = g_startRead;
    DWORD started = GetTickCount();
    do {
        Sleep(kStartRetryMs);
        read.look = ReadRechargeSettingsAtStart(read.path, &read.settings, &read.found);
        read.waitedMs = GetTickCount() - started;
    } while (StartLookAgain(read.look, read.waitedMs));
    StartWith(read);
    return 0;
}

} // namespace

void RechargeStart(const wchar_t *directory, const wchar_t *settingsPath)
{
    SetRechargeLogPaths(directory);
    RotateRechargeLog();
    StartRead &read = g_startRead;
    read.path = settingsPath;
    read.look = ReadRechargeSettingsAtStart(settingsPath, &read.settings, &read.found);
    read.waitedMs = 0;
    // The loader's thread may not wait: another one does. Without it, the defaults now.
    if (StartLookAgain(read.look, 0)) {
        HANDLE thread = CreateThread(nullptr, 0, WaitForSettings, nullptr, 0, nullptr);
        if (thread) {
            CloseHandle(thread);
            return;
        }
    }
    StartWith(read);
}
