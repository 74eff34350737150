/*
 * Turns the text of one settings section into a full set of clock values, each with a default and
 * numbers held within bounds. The place is settled before the other values that depend on it,
 * because several defaults follow from it. Reading goes through the callbacks of a SettingsIni, so
 * the plain defaults come out of the same parsing, run with a reader for no file.
 */
#include "clock/clock_settings.h"

#include "startup/hex_number.h"

ClockSettings g_clockSettings;

namespace {

int32_t Bounded(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// The word must be in lower case, since only A to Z of the text are folded. A shorter text stops
// at its own terminator, which matches no letter of the word, so nothing past it is read.
bool SameIgnoringCase(const wchar_t *text, const char *word)
{
    for (; *word != '\0'; ++text, ++word) {
        wchar_t c = *text;
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != static_cast<wchar_t>(*word))
            return false;
    }
    return *text == L'\0';
}

} // namespace

void DefaultClockSettings(bool useConfiguredPlace, ClockSettings &out)
{
    ParseClockSettings(NoSettingsFile(), useConfiguredPlace, out);
}

ClockPlace PlaceFromText(const wchar_t *text)
{
    if (SameIgnoringCase(text, "left"))
        return kPlaceLeft;
    if (SameIgnoringCase(text, "menu"))
        return kPlaceMenu;
    if (SameIgnoringCase(text, "under"))
        return kPlaceUnder;
    if (SameIgnoringCase(text, "minimap"))
        return kPlaceMinimap;
    return kPlaceTop;
}

void ParseClockSettings(const SettingsIni &ini, bool useConfiguredPlace, ClockSettings &out)
{
    auto integer = [&ini](const wchar_t *key, int32_t fallback, int32_t low, int32_t high) {
        return Bounded(ini.readInt(ini.context, key, fallback), low, high);
    };
    // A number above 1 counts as on and one below 0 as off: Enabled=5 gives 1.
    auto flag = [&integer](const wchar_t *key, int32_t fallback) { return integer(key, fallback, 0, 1); };

    out.enabled = flag(L"Enabled", 1);
    wchar_t text[kClockTextChars];
    ini.readText(ini.context, L"Place", L"top", text, kClockTextChars);
    text[kClockTextChars - 1] = L'\0';
    ClockPlace place = useConfiguredPlace ? PlaceFromText(text) : kPlaceUnder;
    out.place = place;
    bool left = place == kPlaceLeft;
    bool top = place == kPlaceTop;
    out.fontSize = integer(L"FontSize", left ? 20 : 18, 10, 40);
    out.shadow = flag(L"Shadow", 1);
    out.onlineOnly = flag(L"OnlineOnly", 0);
    const wchar_t *defaultColor = top || place == kPlaceMinimap ? L"FFFFFF" : L"CAF9FF";
    ini.readText(ini.context, L"Color", defaultColor, text, kClockTextChars);
    text[kClockTextChars - 1] = L'\0';
    // An empty Color takes the place's default. The top byte is set whatever was parsed, so CAF9FF
    // gives 0xFFCAF9FF.
    out.color = 0xFF000000u | ParseHex32(text[0] != L'\0' ? text : defaultColor);
    out.plate = flag(L"Plate", 1);
    out.gap = integer(L"Gap", left ? 6 : 0, -40, 200);
    out.width = integer(L"Width", left ? 184 : 100, 40, 400);
    out.height = integer(L"Height", left ? 48 : 30, 16, 100);
    out.offsetX = integer(L"OffsetX", top ? -7 : 0, -400, 400);
    out.offsetY = integer(L"OffsetY", top ? 6 : 0, -200, 200);
    out.raise = integer(L"Raise", 0, 0, 20);
    out.textY = integer(L"TextY", 5, -30, 30);
    out.plateAlpha = integer(L"PlateAlpha", 85, 0, 100);
    out.topFallback = flag(L"TopFallback", 1);
}
