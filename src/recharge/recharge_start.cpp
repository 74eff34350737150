#include "recharge/recharge_start.h"

#include <windows.h>

#include "patch/feature_lines.h"
#include "patch/host_profile.h"
#include "patch/memory_probe.h"
#include "patch/patch_mechanisms.h"
#include "recharge/recharge_hooks.h"
#include "recharge/recharge_lock.h"
#include "recharge/recharge_patches.h"
#include "recharge/settings_file_watch.h"
#include "recharge/settings_in_force.h"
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

} // namespace

void RechargeStart(const wchar_t *directory, const wchar_t *settingsPath)
{
    SetRechargeLogPaths(directory);
    RotateRechargeLog();
    RechargeSettings settings;
    SettingsFileFound found;
    SettingsFileAction action = ReadRechargeSettingsAtStart(settingsPath, &settings, &found);
    PublishRechargeSettings(settings);
    RechargeLogWrite("Quellin " QUELLIN_VERSION " (%s): the numbers in the game's own button movie; every recharge per squad and "
                     "ability, only as the game shows it (reason 0xD / 0xE); no number, no sweep on a usable button",
                     settings.enabled ? "on"
                                      : "off, [Quellin] Enabled=0: nothing patched; set Enabled=1 and start the game "
                                        "again");
    SayFileNotRead(action, found);
    // Nothing is patched, so no edit of the file can turn the numbers on.
    if (!settings.enabled)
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
