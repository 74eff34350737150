#include "recharge/recharge_settings.h"

RechargeSettings g_rechargeSettings;

int32_t ClampDigitSize(int32_t value)
{
    return value < 12 ? 12 : value > 40 ? 40 : value;
}

namespace {

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

} // namespace

// Read at 32 bits whatever the width of long: strtoul of the 32-bit C library saturates at
// FFFFFFFF, a 64-bit one would keep the ninth digit and more.
uint32_t ParseColor(const wchar_t *text)
{
    while (*text == L' ' || (*text >= L'\t' && *text <= L'\r'))
        ++text;
    bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    if (text[0] == L'0' && (text[1] == L'x' || text[1] == L'X') && HexDigit(text[2]) >= 0)
        text += 2;
    uint32_t value = 0;
    bool overflow = false;
    for (int digit; (digit = HexDigit(*text)) >= 0; ++text) {
        overflow = overflow || value > 0x0FFFFFFFu;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    if (overflow)
        value = 0xFFFFFFFFu;
    else if (negative)
        value = 0u - value;
    return value & 0xFFFFFFu;
}
