#include "recharge/recharge_start.h"

#include <windows.h>

#include "patch/host_profile.h"
#include "patch/memory_probe.h"
#include "patch/patch_mechanisms.h"
#include "recharge/recharge_hooks.h"
#include "recharge/recharge_lock.h"
#include "recharge/recharge_patches.h"
#include "recharge/recharge_settings.h"
#include "startup/text_log.h"

namespace {

void ReadSettings(const wchar_t *settingsPath)
{
    RechargeSettings &settings = g_rechargeSettings;
    settings.enabled = static_cast<int32_t>(GetPrivateProfileIntW(L"Quellin", L"Enabled", 1, settingsPath));
    settings.digitSize = ClampDigitSize(
        static_cast<int32_t>(GetPrivateProfileIntW(L"Quellin", L"DigitSize", kDefaultDigitSize, settingsPath)));
    wchar_t color[kColorTextChars];
    GetPrivateProfileStringW(L"Quellin", L"Color", L"FFFFFF", color, kColorTextChars, settingsPath);
    settings.color = ParseColor(color);
    settings.trace = static_cast<int32_t>(GetPrivateProfileIntW(L"Quellin", L"Trace", 0, settingsPath));
}

constexpr size_t kSetProgressTrampolineSize = 64;

// Without the SetProgress hook no number can be formed: the feature is off.
bool PatchSetProgress()
{
    const HostProfileRow &site = HostProfileEntry(SITE_SET_PROGRESS);
    int result = InstallInlinePatch(site.address, site.bytes, site.length, reinterpret_cast<const void *>(SetProgressStub),
                                    kSetProgressTrampolineSize, &g_setProgressTrampoline);
    if (result == 1) {
        RechargeLogWrite("hooked button SetProgress at %08X", site.address);
        return true;
    }
    if (result == 0)
        RechargeLogWrite("DOW2.exe differs at %08X: no cooldown numbers", site.address);
    else
        RechargeLogWrite("button SetProgress at %08X holds the expected bytes but could not be patched (no trampoline "
                         "memory, or its protection would not change): no cooldown numbers",
                         site.address);
    return false;
}

void HookGlobalButtonUpdate()
{
    uint32_t slot = HostAddress(SITE_GLOBAL_BUTTON_UPDATE);
    bool hooked = IsReadable(reinterpret_cast<const void *>(HostAddress(HOST_IMPORT_GLOBAL_TICKS)), 4) &&
                  InstallSlotHook(slot, HostAddress(HOST_GLOBAL_BUTTON_UPDATE),
                                  reinterpret_cast<const void *>(OnGlobalButtonUpdate), &g_globalUpdatePrevious) == 1;
    if (hooked)
        RechargeLogWrite("hooked global ability button update (vtable %08X): exact seconds", slot);
    else
        // No hook of ours draws the global buttons then: only a build that runs them through the
        // ability button update gets numbers there, from their sweep.
        RechargeLogWrite("global ability button update not at %08X: no number on a global ability button unless the "
                         "game updates it as an ability button (then guessed from its sweep)",
                         slot);
}

// False when the slot differs: the reasons call then belongs to some other update.
bool HookAbilityButtonUpdate()
{
    uint32_t slot = HostAddress(SITE_ABILITY_BUTTON_UPDATE);
    int result = InstallSlotHook(slot, HostAddress(HOST_ABILITY_BUTTON_UPDATE),
                                 reinterpret_cast<const void *>(OnAbilityButtonUpdate), &g_abilityUpdatePrevious);
    if (result == 1)
        RechargeLogWrite("hooked ability button update (vtable %08X)", slot);
    else if (result == 0)
        RechargeLogWrite("ability button update not at %08X: numbers only with the game's own sweep", slot);
    return result != 0;
}

void RedirectReasonsCall()
{
    uint32_t site = HostAddress(SITE_REASONS_CALL);
    int result = InstallCallRedirect(site, HostAddress(HOST_REASONS), reinterpret_cast<const void *>(ReasonsStub));
    if (result == 1)
        RechargeLogWrite("hooked the reasons call at %08X: a number only for the game's own recharge (reason 0xD / "
                         "0xE)",
                         site);
    else if (result == 0)
        RechargeLogWrite("reasons call not at %08X: numbers by the shares only", site);
}

} // namespace

void RechargeStart(const wchar_t *directory, const wchar_t *settingsPath)
{
    SetRechargeLogPaths(directory);
    RotateRechargeLog();
    ReadSettings(settingsPath);
    RechargeLogWrite("Quellin 9 (%s): the numbers in the game's own button movie; every recharge per squad and "
                     "ability, only as the game shows it (reason 0xD / 0xE); no number, no sweep on a usable button",
                     g_rechargeSettings.enabled ? "on" : "off, [Quellin] Enabled=0");
    if (!g_rechargeSettings.enabled)
        return;
    // Before the first patch: a host thread may enter a hook as soon as it is in place.
    InitRechargeLock();
    if (!PatchSetProgress()) {
        g_rechargeSettings.enabled = 0;
        return;
    }
    HookGlobalButtonUpdate();
    if (HookAbilityButtonUpdate())
        RedirectReasonsCall();
}
