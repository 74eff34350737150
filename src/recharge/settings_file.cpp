#include "recharge/settings_file.h"

#include <windows.h>

namespace {

// A key of [Quellin], or its default when there is no settings file at all (the library has
// no directory of its own): an empty path must not send the system looking elsewhere.
int32_t ReadNumber(const wchar_t *path, const wchar_t *key, int32_t fallback)
{
    if (path[0] == L'\0')
        return fallback;
    return static_cast<int32_t>(GetPrivateProfileIntW(L"Quellin", key, fallback, path));
}

} // namespace

void ReadRechargeSettings(const wchar_t *path, RechargeSettings *settings)
{
    settings->enabled = ReadNumber(path, L"Enabled", 1);
    settings->digitSize = ClampDigitSize(ReadNumber(path, L"DigitSize", kDefaultDigitSize));
    wchar_t color[kColorTextChars] = L"FFFFFF";
    if (path[0] != L'\0')
        GetPrivateProfileStringW(L"Quellin", L"Color", L"FFFFFF", color, kColorTextChars, path);
    settings->color = ParseColor(color);
    settings->trace = ReadNumber(path, L"Trace", 0);
}
