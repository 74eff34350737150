// The [Quellin] values as the ini file gives them: DigitSize as any integer, Color as any
// text of at most 15 wide characters; then the whole section, each of its nine keys missing,
// any integer or any text, on to the copy, colour and size each number takes.
#include <cstring>

#include "fuzz_ini.h"
#include "recharge/drawing/number_copies.h"
#include "recharge/settings/recharge_settings.h"
#include "strtoul32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    int32_t digitSize = static_cast<int32_t>(in.Word());
    int32_t clamped = ClampDigitSize(digitSize);
    FUZZ_CHECK(clamped >= 12 && clamped <= 40);
    FUZZ_CHECK(digitSize < 12 || digitSize > 40 || clamped == digitSize);

    // GetPrivateProfileStringW fills at most 15 characters.
    wchar_t color[kColorTextChars];
    in.WideText(color, kColorTextChars);
    uint32_t parsed = ParseColor(color);
    FUZZ_CHECK(parsed <= 0xFFFFFFu);
    // As Quellin.dll reads it: the 32-bit conversion, then the low 24 bits.
    FUZZ_CHECK(!LeadsWithAscii(color) || parsed == (HexAs32BitStrtoul(color) & 0xFFFFFFu));

    RechargeSettings settings;
    std::memset(&settings, 0x5A, sizeof settings);
    ParseRechargeSettings(FuzzedIni(in), settings);
    FUZZ_CHECK(settings.digitSize >= 12 && settings.digitSize <= 40);
    FUZZ_CHECK(settings.soonSeconds >= 0 && settings.soonSeconds <= 60);
    FUZZ_CHECK(settings.minSeconds >= 0 && settings.minSeconds <= 60);
    FUZZ_CHECK(settings.color <= 0xFFFFFFu && settings.soonColor <= 0xFFFFFFu);
    FUZZ_CHECK(settings.tenthsSeconds >= 0 && settings.tenthsSeconds <= 10);
    FUZZ_CHECK(settings.soonSize == 0 || (settings.soonSize >= 12 && settings.soonSize <= 40));
    int32_t seconds = static_cast<int32_t>(in.Word() % 3602);
    bool coloredEver = in.Byte() & 1;
    NumberCopy copy = CopyForSeconds(settings, seconds, coloredEver);
    uint32_t shownColor = ColorOfCopy(copy, settings);
    FUZZ_CHECK(copy == kCopyColored || copy == kCopyKept || copy == kCopySoon);
    FUZZ_CHECK((copy == kCopySoon) == IsSoon(settings, seconds));
    int32_t digits = DigitSizeOfCopy(copy, settings);
    FUZZ_CHECK(digits == (copy == kCopySoon && settings.soonSize ? settings.soonSize : settings.digitSize));
    if (copy == kCopySoon)
        FUZZ_CHECK(shownColor == settings.soonColor);
    else if (settings.color == kGameColor)  // the game's own colour is never sent, only kept
        FUZZ_CHECK(shownColor == kKeptColor && (copy == kCopyKept) == coloredEver);
    else
        FUZZ_CHECK(copy == kCopyColored && shownColor == settings.color);
    return 0;
}
