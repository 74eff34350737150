// Orvane.ini as any file may give it: each of the sixteen keys missing, any integer, or any
// text of the ini buffer's size; on to the clock's layout and its texts in every place.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "clock/clock_layout.h"
#include "clock/clock_settings.h"
#include "startup/hex_number.h"
#include "clock/clock_text.h"
#include "fuzz_ini.h"
#include "strtoul32.h"

namespace {

// False as soon as one of the four is infinite or NaN.
bool Finite(const ClockField &field)
{
    return std::isfinite(field.x) && std::isfinite(field.y) && std::isfinite(field.width) &&
           std::isfinite(field.height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    bool configuredPlace = in.Byte() & 1;
    uint32_t gameMs = in.Word();
    // The ini holds only a pointer to the input: a key's bytes are taken when ParseClockSettings
    // reads that key, so the order of its reads decides which bytes each key gets.
    SettingsIni ini = FuzzedIni(in);
    ClockSettings s;
    // A field the parser leaves unset keeps 0x5A5A5A5A, which is outside every range checked
    // below, and so fails its check.
    std::memset(&s, 0x5A, sizeof s);
    ParseClockSettings(ini, configuredPlace, s);

    auto within = [](int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; };
    // Without a configured place the ini has no say: the place must be kPlaceUnder whatever its
    // text holds.
    FUZZ_CHECK(within(s.place, kPlaceUnder, kPlaceMinimap) && (configuredPlace || s.place == kPlaceUnder));
    FUZZ_CHECK(within(s.enabled, 0, 1) && within(s.shadow, 0, 1) && within(s.onlineOnly, 0, 1) &&
               within(s.plate, 0, 1) && within(s.topFallback, 0, 1));
    // Both ends of each range are allowed, since a value may be clamped to either.
    FUZZ_CHECK(within(s.fontSize, 10, 40) && within(s.gap, -40, 200) && within(s.width, 40, 400) &&
               within(s.height, 16, 100) && within(s.offsetX, -400, 400) && within(s.offsetY, -200, 200) &&
               within(s.raise, 0, 20) && within(s.textY, -30, 30) && within(s.plateAlpha, 0, 100));
    FUZZ_CHECK(s.color >> 24 == 0xFF);

    // The colour text on its own, against the 32-bit conversion of the DLL's C run time.
    wchar_t color[kClockTextChars];
    // Called directly, the reader ignores the key name and takes the next bytes of the input, so
    // this text is independent of those the settings were parsed from.
    FuzzedText(&in, L"Color", L"", color, kClockTextChars);
    FUZZ_CHECK(!LeadsWithAscii(color) || ParseHex32(color) == HexAs32BitStrtoul(color));
    // The same text serves as a place name: even one that names no place must give a place in
    // range.
    FUZZ_CHECK(within(PlaceFromText(color), kPlaceUnder, kPlaceMinimap));

    // Both label states are tried for every input, so neither depends on a byte the fuzzer must
    // find.
    for (bool hasLabel : {false, true}) {
        MenuClockLayout menu = MenuButtonClock(s, hasLabel);
        FUZZ_CHECK(Finite(menu.field) && std::isfinite(menu.boxX) && std::isfinite(menu.boxY));
        PlateLayout plate = PlateBehind(s, menu);
        FUZZ_CHECK(std::isfinite(plate.x) && std::isfinite(plate.y) && std::isfinite(plate.scaleX) &&
                   std::isfinite(plate.scaleY));
    }
    // These layouts are computed whatever s.place says, so each input tests them all.
    FUZZ_CHECK(Finite(VictoryPanelClock(s)) && Finite(MinimapClock(s)) && Finite(ShadowOf(MinimapClock(s))));
    FUZZ_CHECK(std::isfinite(MenuButtonY(s)));

    char time[kClockTimeChars];
    // Any 32-bit count of milliseconds is possible, up to about 1193 hours, far longer than a
    // match.
    FormatClockTime(time, gameMs);
    FUZZ_CHECK(std::strlen(time) < kClockTimeChars);
    char wrapped[kClockWrappedChars];
    // The time text feeds the wrapping, whose alignment and wrapped text then feed both markups;
    // each step relies on the terminator checked before it.
    const char *align = WrapClockTime(wrapped, s.place, time);
    FUZZ_CHECK(std::strlen(wrapped) < kClockWrappedChars);
    char markup[kClockMarkupChars];
    FormatClockMarkup(markup, align, s.fontSize, s.color, wrapped);
    FUZZ_CHECK(std::strlen(markup) < kClockMarkupChars);
    // The shadow's markup takes no colour and reuses the buffer, so the coloured one has to be
    // checked before this call.
    FormatShadowMarkup(markup, align, s.fontSize, wrapped);
    FUZZ_CHECK(std::strlen(markup) < kClockMarkupChars);
    return 0;
}
