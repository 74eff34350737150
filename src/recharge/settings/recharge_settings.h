#pragma once
#include <cstdint>

#include "startup/settings_ini.h"

// The [Quellin] section of Quellin.ini. Every field is one 32-bit word (the record is
// published whole to the threads that read it, settings_in_force.h).
struct RechargeSettings {
    int32_t enabled;      // nonzero: the numbers are drawn
    int32_t digitSize;    // 12..40
    uint32_t color;       // 0xRRGGBB; kGameColor keeps the game's own colour
    int32_t trace;        // nonzero: write the trace lines
    int32_t soonSeconds;  // 0..60; a number at or under it is drawn in soonColor; 0 = never
    uint32_t soonColor;   // 0xRRGGBB, drawn as it is (FFFFFF is white)
    int32_t minSeconds;   // 0..60; a recharge known to be shorter gets no number; 0 = every one
    int32_t tenthsSeconds;  // 0..10; a number at or under it shows tenths; 0 = never
    int32_t soonSize;     // 12..40, the digit size at or under soonSeconds; 0 = digitSize's
};

constexpr int32_t kDefaultDigitSize = 26;
constexpr uint32_t kGameColor = 0xFFFFFF;  // Color's value for the colour of the game's own count text
constexpr uint32_t kDefaultSoonColor = 0xFF3030;
constexpr int kColorTextChars = 16;  // 15 characters and the terminator

// The nine keys in their order, each kept within its bounds; a missing key gives its default.
void ParseRechargeSettings(const SettingsIni &ini, RechargeSettings &out);

int32_t ClampDigitSize(int32_t value);
// SoonSeconds and MinSeconds: 0..60.
int32_t ClampSeconds(int32_t value);
int32_t ClampTenthsSeconds(int32_t value);
// 0 stays 0 (DigitSize's); any other value is a digit size, 12..40.
int32_t ClampSoonSize(int32_t value);
// The low 24 bits of the text read as ParseHex32 reads it; the same on every platform.
uint32_t ParseColor(const wchar_t *text);
