/*
 * Fills one settings record through the reader functions carried by SettingsIni, so the parsing
 * does not depend on where the values come from. Each number passes its clamp before it is stored,
 * while Enabled and Trace are kept as read. Colours are read as text and turned into numbers by
 * ParseColor.
 */
#include "recharge/settings/recharge_settings.h"

#include "startup/hex_number.h"

namespace {

uint32_t ReadColor(const SettingsIni &ini, const wchar_t *key, const wchar_t *fallback)
{
    wchar_t text[kColorTextChars];
    ini.readText(ini.context, key, fallback, text, kColorTextChars);
    // Ends the text inside the array whatever the reader left there, since ParseColor gets no
    // length.
    text[kColorTextChars - 1] = L'\0';
    return ParseColor(text);
}

} // namespace

void ParseRechargeSettings(const SettingsIni &ini, RechargeSettings &out)
{
    out.enabled = ini.readInt(ini.context, L"Enabled", 1);
    out.digitSize = ClampDigitSize(ini.readInt(ini.context, L"DigitSize", kDefaultDigitSize));
    out.color = ReadColor(ini, L"Color", L"FFFFFF");
    out.trace = ini.readInt(ini.context, L"Trace", 0);
    out.soonSeconds = ClampSeconds(ini.readInt(ini.context, L"SoonSeconds", 0));
    out.soonColor = ReadColor(ini, L"SoonColor", L"FF3030");
    out.minSeconds = ClampSeconds(ini.readInt(ini.context, L"MinSeconds", 0));
    out.tenthsSeconds = ClampTenthsSeconds(ini.readInt(ini.context, L"TenthsSeconds", 0));
    out.soonSize = ClampSoonSize(ini.readInt(ini.context, L"SoonSize", 0));
}

int32_t ClampDigitSize(int32_t value)
{
    return value < 12 ? 12 : value > 40 ? 40 : value;
}

int32_t ClampSeconds(int32_t value)
{
    return value < 0 ? 0 : value > 60 ? 60 : value;
}

int32_t ClampTenthsSeconds(int32_t value)
{
    return value < 0 ? 0 : value > 10 ? 10 : value;
}

int32_t ClampSoonSize(int32_t value)
{
    // Zero is tested first because the clamp would turn it into 12; 5 gives 12 and 50 gives 40.
    return value == 0 ? 0 : ClampDigitSize(value);
}

// Read at 32 bits whatever the width of long, as the add-on's C library reads it.
uint32_t ParseColor(const wchar_t *text)
{
    return ParseHex32(text) & 0xFFFFFFu;
}
