#pragma once
#include <cstdint>

// The [Quellin] section of Quellin.ini, read once at start.
struct RechargeSettings {
    int32_t enabled;    // nonzero: the numbers are on
    int32_t digitSize;  // 12..40
    uint32_t color;     // 0xRRGGBB
    int32_t trace;      // nonzero: write the trace lines
};

constexpr int32_t kDefaultDigitSize = 26;
constexpr int kColorTextChars = 16;  // 15 characters and the terminator

int32_t ClampDigitSize(int32_t value);
// The low 24 bits of the text read as ParseHex32 reads it; the same on every platform.
uint32_t ParseColor(const wchar_t *text);

extern RechargeSettings g_rechargeSettings;
