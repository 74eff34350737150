#include "recharge/recharge_settings.h"

#include "startup/hex_number.h"

RechargeSettings g_rechargeSettings;

int32_t ClampDigitSize(int32_t value)
{
    return value < 12 ? 12 : value > 40 ? 40 : value;
}

// Read at 32 bits whatever the width of long, as the add-on's C library reads it.
uint32_t ParseColor(const wchar_t *text)
{
    // Drops the top byte: 0x12FF3030 becomes 0xFF3030.
    return ParseHex32(text) & 0xFFFFFFu;
}
