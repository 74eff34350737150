#pragma once
#include <cstdint>

#include "startup/settings_ini.h"

// Where the clock is drawn; the code kept in the "Place" field.
enum ClockPlace : int32_t {
    kPlaceUnder = 0,    // the Menu button form, under the Menu button
    kPlaceLeft = 1,     // the Menu button form, left of it
    kPlaceMenu = 2,     // the Menu button form, inside the button after its label
    kPlaceTop = 3,      // the victory point panel
    kPlaceMinimap = 4,  // the minimap panel
};

// The [Orvane] section of Orvane.ini: sixteen 32-bit words, so that a read is handed from
// showClock's thread to the frames' as whole words (clock_settings_file.h).
struct ClockSettings {
    int32_t enabled;
    int32_t place;  // a ClockPlace
    int32_t fontSize;
    int32_t shadow;
    int32_t onlineOnly;
    uint32_t color;  // 0xFF000000 | the parsed value; the low 24 bits are 0xRRGGBB
    int32_t plate;
    int32_t gap;
    int32_t width;
    int32_t height;
    int32_t offsetX;
    int32_t offsetY;
    int32_t raise;
    int32_t textY;
    int32_t plateAlpha;
    int32_t topFallback;
};

constexpr unsigned kClockTextChars = 16;  // "Place" and "Color": 15 characters and the terminator

// Reads the sixteen keys in their order into `out`, defaults following the place, values kept
// within their bounds. With useConfiguredPlace false the place is Under whatever the file says.
void ParseClockSettings(const SettingsIni &ini, bool useConfiguredPlace, ClockSettings &out);

// Every key's default, as for a file that is not there.
void DefaultClockSettings(bool useConfiguredPlace, ClockSettings &out);

ClockPlace PlaceFromText(const wchar_t *text);

extern ClockSettings g_clockSettings;
