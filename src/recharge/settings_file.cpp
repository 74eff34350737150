#include "recharge/settings_file.h"

#include <windows.h>

void ReadRechargeSettings(const wchar_t *path, RechargeSettings *settings)
{
    settings->enabled = static_cast<int32_t>(GetPrivateProfileIntW(L"Quellin", L"Enabled", 1, path));
    settings->digitSize =
        ClampDigitSize(static_cast<int32_t>(GetPrivateProfileIntW(L"Quellin", L"DigitSize", kDefaultDigitSize, path)));
    wchar_t color[kColorTextChars];
    GetPrivateProfileStringW(L"Quellin", L"Color", L"FFFFFF", color, kColorTextChars, path);
    settings->color = ParseColor(color);
    settings->trace = static_cast<int32_t>(GetPrivateProfileIntW(L"Quellin", L"Trace", 0, path));
}
