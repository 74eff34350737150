#include "recharge/recharge_start.h"

#include <windows.h>

#include "recharge/recharge_lock.h"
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
    // The recharge patches are placed from here on.
}
