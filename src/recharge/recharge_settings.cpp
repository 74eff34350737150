#include "recharge/recharge_settings.h"

#include <cwchar>

RechargeSettings g_rechargeSettings;

int32_t ClampDigitSize(int32_t value)
{
    return value < 12 ? 12 : value > 40 ? 40 : value;
}

uint32_t ParseColor(const wchar_t *text)
{
    return static_cast<uint32_t>(wcstoul(text, nullptr, 16)) & 0xFFFFFFu;
}
